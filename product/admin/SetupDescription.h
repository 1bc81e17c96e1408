// The setup description: what the setup-authoring process needs to know of the product (names,
// version, IDs, features, languages, installer GUIDs, merge modules, extra files, shortcuts),
// written value by value into an INI file; and, for "-buildhelp", the outcome of the help build.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CTagMap;
class CXMLProduct;

// The installer GUID of the kind (16 product ... 20 package) as text without braces.
TStrW GetInstallerGuidText(const wchar_t* productId, int kind);

// The product's archives beside the program ("[INSTALLDIR]"), the features' own files and, with
// "bIsADMEnabled", the policy templates of every product language, written beside the program
// first. Source file to setup folder expression. 0, or the first failed template write.
[[nodiscard]] int GetSetupAdditionalFiles(CXMLProduct& product, CTagMap& files);

// Writes the setup description into the INI file; with the help build asked for, builds the
// help of the current language beside the program instead and records its result, files and
// log. Keys of this run replace earlier values; other keys of the file stay. 0, the help
// build's result, or the first failed write (RESULT_FILE_WRITE_ERROR).
[[nodiscard]] int WriteSetupDescription(CXMLProduct& product, const wchar_t* iniPath);

} // namespace Velmorak
