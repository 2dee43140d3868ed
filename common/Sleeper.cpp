/*
 * Waits for real by blocking the calling thread; a negative wait becomes zero.
 */
#include "Sleeper.h"

#include <QThread>

void TRealSleeper::Sleep(int milliseconds) { QThread::msleep(milliseconds > 0 ? unsigned(milliseconds) : 0u); }
