// The exports of the builder library Sfxforge, for its callers, which link its import library:
// two overloads of one function. Paths and texts are 8-bit (the ANSI code page). The result is
// 0, or 1 (writing failed; no output is left), 50 (a cabinet without makecab.exe), 201 (input or
// picture missing), 204 (picture not readable).
#pragma once

// The program (or, for an output named ".cab", a cabinet holding it) with the input as payload.
unsigned int __stdcall VelmorakSelfExtractorBuilder_Build(const char* output, const char* input);
// The same with the package's records when records is not 0: the text, the link, the disclaimer
// and a picture (a Windows bitmap file); with 0 the last four are not read.
unsigned int __stdcall VelmorakSelfExtractorBuilder_Build(const char* output, const char* input, int records,
                                                          const char* text, const char* link, const char* disclaimer,
                                                          const char* picture);
