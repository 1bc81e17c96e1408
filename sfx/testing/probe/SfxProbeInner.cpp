// A library that another test library needs beside it: the stub's loader must find it there.
extern "C" __declspec(dllexport) int __cdecl SfxProbeInnerValue() { return 42; }
