// The unit that the libraries' precompiled header is built with (CMakeLists.txt).
