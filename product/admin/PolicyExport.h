// The product's policy template: the product-wide and the features' policy descriptions read
// into one root category, written as the template of the current language, and the templates
// of every product language that the setup installs.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CPolicyCategory;
class CTagMap;
class CXMLProduct;

// The root category (the product's verbose name, its policies path) with "ADM_PASSWORDPOLICY",
// "ADM_EDK" when the product enables it, and every listed feature's own description. The
// features are created; outside run modes 0 and 3 also initialised.
void CollectPolicyDefinitions(CXMLProduct& product, TArray<CPolicyCategory>& categories);

// Writes the template of the current language: UTF-16LE with its byte-order mark, which the
// policy editor reads whatever the system's code page. 0, or RESULT_FILE_WRITE_ERROR.
[[nodiscard]] int WritePolicyTemplateFile(CXMLProduct& product, const wchar_t* path);

// "<verbose name> <language>.adm" for the current language.
TStrW GetPolicyTemplateFileName(CXMLProduct& product);

// With "bIsADMEnabled": one template per product language beside the program, and each that
// exists added to the files with "[INSTALLDIR]adm|[WindowsFolder]inf". The current language is
// the same afterwards. The first failed write, else 0.
[[nodiscard]] int WritePolicyTemplatesForAllLanguages(CXMLProduct& product);
void AddPolicyTemplateFiles(CXMLProduct& product, CTagMap& files);

} // namespace Velmorak
