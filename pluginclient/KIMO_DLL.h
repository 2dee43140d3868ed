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

typedef uint8_t kimo_bool;                                    /* 0 = false, 1 = true (one byte) */
#define KIMO_NULL_FLOAT_BITS UINT64_C(0x0000000000000002)    /* "null" double                 */
#define KIMO_NULL_INT        INT32_MIN                        /* "null" integer                */
#define KIMO_COMPARTMENT_SOIL     1
#define KIMO_COMPARTMENT_WATER    2
#define KIMO_COMPARTMENT_SEDIMENT 3

kimo_bool Create(const char *decimal_separator);              /* exactly one character: "." or "," */
void      Destroy(void);
void      OpenUI(const char *select_guid /* may be "" */, kimo_bool ask_before_closing);
kimo_bool SetModelVersions(const char *model_versions /* list text: code;version[;code;version...] */);
kimo_bool GetSubstancesGUIDList(char **buffer, int32_t *size);
kimo_bool GetSubstanceInfoListByGUID(const char *guid, kimo_bool required_only, char **buffer, int32_t *size);
kimo_bool GetSubstanceChecksumByGUID(const char *guid, char **buffer, int32_t *size);
kimo_bool GetMetabolitesGUIDList(const char *parent_guid, int32_t compartment, char **buffer, int32_t *size);
kimo_bool GetMetaboliteInfoListByGUID(const char *parent_guid, const char *metabolite_guid, int32_t compartment,
                                      kimo_bool required_only, char **buffer, int32_t *size);
kimo_bool Version(char **buffer, int32_t *size);               /* works before Create */
kimo_bool GetLastError(char **buffer, int32_t *size);          /* does not clear the last error */
kimo_bool IncompleteAttributeName(char **buffer, int32_t *size);        /* "INCOMPLETE" */
kimo_bool IncompleteMetabsAttributeName(char **buffer, int32_t *size);  /* "INCOMPLETE_METABS" */
double    VanTHoffTempConversion(double value_at_tref, double tref_celsius, double t_celsius,
                                 double molar_enthalpy_kj_per_mol);  /* failure: null double + last error */
kimo_bool ShowSubstanceErrorMessages(const char *guid);        /* modal window when there is something to show */
kimo_bool BooleanToStr(kimo_bool value, char **buffer, int32_t *size);  /* "Yes" / "No" */
kimo_bool StrToBoolean(const char *text);                     /* "yes"/"no" any case; else 0 + last error */
kimo_bool BoolTrue(char **buffer, int32_t *size);              /* "Yes" */
kimo_bool BoolFalse(char **buffer, int32_t *size);             /* "No" */

/* Pointer types for dlsym() clients. */
typedef kimo_bool (*kimo_Create_fn)(const char *);
typedef void      (*kimo_Destroy_fn)(void);
typedef void      (*kimo_OpenUI_fn)(const char *, kimo_bool);
typedef kimo_bool (*kimo_SetModelVersions_fn)(const char *);
typedef kimo_bool (*kimo_str_fn)(char **, int32_t *);   /* GetSubstancesGUIDList, Version, GetLastError,
                                                           IncompleteAttributeName, IncompleteMetabsAttributeName,
                                                           BoolTrue, BoolFalse */
typedef kimo_bool (*kimo_GetSubstanceInfoListByGUID_fn)(const char *, kimo_bool, char **, int32_t *);
typedef kimo_bool (*kimo_GetSubstanceChecksumByGUID_fn)(const char *, char **, int32_t *);
typedef kimo_bool (*kimo_GetMetabolitesGUIDList_fn)(const char *, int32_t, char **, int32_t *);
typedef kimo_bool (*kimo_GetMetaboliteInfoListByGUID_fn)(const char *, const char *, int32_t, kimo_bool,
                                                         char **, int32_t *);
typedef double    (*kimo_VanTHoffTempConversion_fn)(double, double, double, double);
typedef kimo_bool (*kimo_ShowSubstanceErrorMessages_fn)(const char *);
typedef kimo_bool (*kimo_BooleanToStr_fn)(kimo_bool, char **, int32_t *);
typedef kimo_bool (*kimo_StrToBoolean_fn)(const char *);

#ifdef __cplusplus
}
#endif
#endif
