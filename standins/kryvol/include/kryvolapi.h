/* kryvolapi: the live-encryption engine library that creates container files and mounts them as
   drive letters. Every function is cdecl, takes 8-bit ANSI strings and returns a 32-bit result,
   0 for success. The library is imported by name at load time ("kryvolapi.dll", with
   "kryvol.dll" beside it). */
#ifndef KRYVOLAPI_H
#define KRYVOLAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef KRYVOLAPI_BUILDING
#define KRYVOLAPI   /* kryvolapi.def names the exports */
#else
#define KRYVOLAPI __declspec(dllimport)
#endif
#define KRYVOLCALL __cdecl

/* Results. */
#define KRYVOL_OK                 0
#define KRYVOL_ERROR              1    /* also: container not accessible (CheckACLVolumePassword) */
#define KRYVOL_WRONG_PASSWORD     3
#define KRYVOL_DRIVE_INVALID      5
#define KRYVOL_COMPRESSED         9    /* the container sits in a compressed file */
#define KRYVOL_DRIVE_BUSY         14   /* UnMount: a file on the drive is open */
#define KRYVOL_CONTAINER_REFUSED  17   /* not a container, damaged or tampered with */
#define KRYVOL_DRIVE_IN_USE       35   /* NETMount: the letter exists already */
#define KRYVOL_CANCELLED          100  /* CreateNewVolume: the callback asked to stop */
#define KRYVOL_PROPERTY_ABSENT    4000

#define KRYVOL_DRIVER_VERSION     0x1325

/* Mount flags (NETMount's fourth argument). */
#define KRYVOL_MOUNT_READONLY     1

#define KRYVOL_PROPERTY_VALUE_MAX 255   /* characters, without the terminator */

#pragma pack(push, 4)
/* What GetMountedDrives fills: the mask of mounted letters (bit 0 = A, bit 25 = Z), then per
   letter the container path mounted on it ("\??\" in front), empty for the others. */
typedef struct EngineDriveInfo {
    uint32_t mask;
    uint16_t paths[26][260];
} EngineDriveInfo;
#pragma pack(pop)

/* CreateNewVolume's callback, stdcall: kind 1 hands a value to store through the pointer; any
   other kind reports progress with value as a percentage. Nonzero asks the engine to stop. */
typedef int(__stdcall* KryvolCreateCallback)(int value, int kind, void* context, int* store);

KRYVOLAPI int KRYVOLCALL GetDriverStatus(void);
KRYVOLAPI int KRYVOLCALL GetDriverVersion(void);
KRYVOLAPI int KRYVOLCALL SetContainerProtection(int mode);
KRYVOLAPI int KRYVOLCALL GetMountedDrives(EngineDriveInfo* info);
KRYVOLAPI int KRYVOLCALL CheckACLVolumePassword(const char* path, const char* password);
KRYVOLAPI int KRYVOLCALL ChangeACLVolumePassword(const char* path, const char* oldPassword, const char* oldPasswordAgain,
                                                 const char* newPassword, int mode);
KRYVOLAPI int KRYVOLCALL NETMount(const char* drive, const char* path, int* reserved, int* flags, const char* password);
KRYVOLAPI int KRYVOLCALL UnMount(const char* drive, int* flags);
KRYVOLAPI int KRYVOLCALL ACLSetNamedProperty(const char* path, const char* name, const char* value, uint32_t* length);
KRYVOLAPI int KRYVOLCALL ACLGetNamedProperty(const char* path, const char* name, char* buffer, uint32_t* size);
KRYVOLAPI int KRYVOLCALL ACLDeleteNamedProperty(const char* path, const char* name);
KRYVOLAPI int KRYVOLCALL ACLClearAllNamedProperties(const char* path);
KRYVOLAPI int KRYVOLCALL CreateNewVolume(const char* path, const char* password, uint64_t* sizeKiB,
                                         KryvolCreateCallback callback, int callbackKind, void* context, int* store);

#ifdef __cplusplus
}
#endif

#endif
