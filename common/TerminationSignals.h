#pragma once
#include <QString>

// Ctrl-C, SIGTERM and SIGHUP belong to the program, not to the embedded database
// engine: that engine installs handlers of its own that shut every connection
// down, after which the outcome of an interrupted engine run could no longer be
// recorded. The signals are therefore blocked in every thread from the first line
// of main and collected through a descriptor, which the program polls between
// slices of its work (and a window from a timer of its event loop).
//
// A process that never calls Block keeps the default behaviour. Libraries loaded
// into a program that did (the substances plug-in in its launcher) have no
// descriptor of their own: the program's Requested() leaves the signal on the
// application object, where theirs finds it, so their dialogs and windows end the
// same way as the program's own.
class TTerminationSignals {
public:
    // Call first thing in main, before any thread exists (threads inherit the mask).
    // Safe to call more than once.
    static void Block();
    // True once one of the signals has arrived (polls the descriptor; latches).
    static bool Requested();
    // The signal that arrived first, 0 when none.
    static int Signal();
    // A safe point of long work: raises ETerminated carrying `state` (what stands
    // now, for the user) once a signal has arrived; does nothing otherwise.
    static void StopIfRequested(const QString& state);
    // For a child process between fork and exec (async-signal-safe): takes the
    // blocked mask back so the child reacts to Ctrl-C as usual, and lets the child
    // die with us when we are killed outright.
    static void PrepareChild();
    // For any other child between fork and exec (async-signal-safe): the signals
    // back to normal, nothing else. Children that fork the ordinary way (detached
    // starts) get this by themselves once Block was called.
    static void RestoreInChild();
};

// Exit code of a program ended by `signal` the conventional way (128 + number).
int ExitCodeForSignal(int signal);
