// A test library that imports its companion (sfxprobe_inner.dll) by plain name, which Windows
// finds only when the companion's folder is searched.
extern "C" __declspec(dllimport) int __cdecl SfxProbeInnerValue();

extern "C" __declspec(dllexport) int __cdecl SfxProbeAnswer() { return SfxProbeInnerValue() + 1; }
