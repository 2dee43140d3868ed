/* KIMO_DLL.h - C interface of the substances plug-in (Linux, x86-64 SysV ABI).
 * Load with dlopen(path, RTLD_NOW | RTLD_LOCAL) and bind by the exact names below.
 * Texts: zero-terminated 8-bit strings (UTF-8 on Linux); sizes count bytes incl. the terminator.
 * Text results ("str out"): the caller owns the buffer. On entry *size = capacity of *buffer.
 *   L = byte length of the result text.
 *   *size >= L+1 : text + NUL copied, *size = L+1, result 1.
 *   *size <  L+1 : first *size-1 bytes + NUL copied, *size = L+1, result 0, last error stays "".
 *   server operation failed: result 0, buffer and *size untouched, last error non-empty.
 *   *size <= 0 or *buffer == NULL (callers must not do this): nothing written, *size = L+1, result 0.
 *   size == NULL: result 0 and a last error.
 *   The library never writes past (*buffer)[*size-1], never changes *buffer, never allocates for the caller.
 * Every export except GetLastError empties the last error on entry. Exceptions never cross this boundary. */
#ifndef KIMO_DLL_H
#define KIMO_DLL_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
