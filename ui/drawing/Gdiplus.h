// GDI+ through its header classes. WIN32_LEAN_AND_MEAN leaves out the COM declarations
// (PROPID, IStream) that the GDI+ headers need, so they come first.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
