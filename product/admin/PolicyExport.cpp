// The product's policy template and the per-language templates of the setup.
#include "product/admin/PolicyExport.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/TextFile.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/Language.h"
#include "product/admin/PolicyTemplate.h"
#include "product/description/DescriptionText.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

namespace {

void ReadProductSource(CXMLProduct& product, CPolicyCategory& root, const wchar_t* name)
{
    TStrW text = LoadDescriptionText(product.GetResourceArchives(), L"XMLADM", name, L"qya",
                                     DESCRIPTION_UNICODE_OR_ANSI);
    ReadPolicyXml(root, text);
}

// Calls the visit with every product language made current, and the path of its template
// beside the program; the language of the caller is current again afterwards.
template <typename Visit>
void ForEachLanguageTemplate(CXMLProduct& product, Visit visit)
{
    TArray<TStrW> languages;
    (void)product.GetLanguages(languages);  // always 0
    TStrW remembered = GetCurrentLanguage();
    for (const TStrW& language : languages) {
        (void)SetCurrentLanguage(language);  // the code counts even where the locale does not
        visit(GetModuleDir() + GetPolicyTemplateFileName(product));
    }
    (void)SetCurrentLanguage(remembered);  // as above
}

} // namespace

void CollectPolicyDefinitions(CXMLProduct& product, TArray<CPolicyCategory>& categories)
{
    CPolicyCategory root(product.GetVerboseName(VERSIONLEVEL_DEFAULT), product.GetPoliciesConfigurationPath());
    ReadProductSource(product, root, L"ADM_PASSWORDPOLICY");
    if (product.IsEdkEnabled())
        ReadProductSource(product, root, L"ADM_EDK");
    TArray<CFeature*, CFeature*> features;
    (void)product.GetFeatureList(features);  // creates them as the run mode asks; always 0
    for (CFeature* feature : features)
        ReadPolicyXml(root, feature->GetAdmTemplateSource());
    categories.Add(root);
}

int WritePolicyTemplateFile(CXMLProduct& product, const wchar_t* path)
{
    TArray<CPolicyCategory> categories;
    CollectPolicyDefinitions(product, categories);
    return WriteTextFile(path, FormatPolicyTemplate(L"USER", categories), TEXTFILE_UTF16);
}

TStrW GetPolicyTemplateFileName(CXMLProduct& product)
{
    return product.GetVerboseName(VERSIONLEVEL_DEFAULT) + L" " + GetCurrentLanguage() + L".adm";
}

int WritePolicyTemplatesForAllLanguages(CXMLProduct& product)
{
    int result = RESULT_SUCCESS;
    if (!product.IsAdmEnabled())
        return result;
    ForEachLanguageTemplate(product, [&](const TStrW& path) {
        int written = WritePolicyTemplateFile(product, path);
        if (result == RESULT_SUCCESS)
            result = written;
    });
    return result;
}

void AddPolicyTemplateFiles(CXMLProduct& product, CTagMap& files)
{
    if (!product.IsAdmEnabled())
        return;
    ForEachLanguageTemplate(product, [&](const TStrW& path) {
        if (IsFile(path))
            files.SetTag(path, L"[INSTALLDIR]adm|[WindowsFolder]inf");
    });
}

} // namespace Velmorak
