// CHelpBuilder: one compiled HTML help file per language, assembled from the shared pool of help
// pages ("p:/help/") by the product's topic tree and compiled by the HTML Help compiler hhc.exe
// (HHC_PATH, else its default installation).
#pragma once
#include "core/containers/Array.h"
#include "core/text/FormatChecked.h"
#include "core/text/Str.h"

namespace Velmorak {

class CFeature;
class CHelpTopic;
class CXMLProduct;

class CHelpBuilder {
public:
    // The compiled files go to the base folder ('/' form, final '/'); the working folder is
    // "help/" below it.
    CHelpBuilder(CXMLProduct& product, const wchar_t* channelId, const wchar_t* baseFolder);

    // Builds the help of the language (made current first when asked). 0, or the code of the
    // first failing step; the log tells which.
    [[nodiscard]] int BuildHelp(const wchar_t* language, bool makeCurrent);

    // The steps of a build, in their order.
    [[nodiscard]] int GetHelpTopics(CHelpTopic& root, TArray<TStrW>& files);
    [[nodiscard]] int GetFilesFromTree(const CHelpTopic& root, TArray<TStrW>& files);
    [[nodiscard]] int MakeHHCFile(const wchar_t* path, const CHelpTopic& root, const wchar_t* language);
    [[nodiscard]] int CopyFilesToWorkingDir(const TArray<TStrW>& files, const wchar_t* language);
    [[nodiscard]] int ProcessFiles(const CHelpTopic& root, const wchar_t* language);
    [[nodiscard]] int MakeHHPFile(const wchar_t* path, const wchar_t* baseName, const wchar_t* language,
                                  const TArray<TStrW>& files, const wchar_t* compiledFile);
    // Runs the compiler through a batch file in the working folder. 0 when the compiled file
    // exists afterwards (hhc.exe's own exit code means success with 1), else
    // RESULT_EXECUTE_FAILED.
    [[nodiscard]] int RunHelpCompiler(const wchar_t* projectFile, const wchar_t* compiledFile);

    // Appends the formatted line (FormatChecked) to the log, the standard output and the
    // developer trace.
    void Log(const wchar_t* format, CFormatValues args = {});

    const TArray<TStrW>& GetHelpFiles() const { return m_helpFiles; }
    const TArray<TStrW>& GetLog() const { return m_log; }

private:
    TStrW ReplaceProductTags(const TStrW& text);
    TStrW FillPage(const TStrW& text, const wchar_t* language, CFeature* feature);
    [[nodiscard]] int FillPages(const CHelpTopic& topic, const wchar_t* language);
    [[nodiscard]] int WriteForLanguage(const wchar_t* path, const TStrW& text, const wchar_t* language,
                                       const wchar_t* failureFormat);

    CXMLProduct& m_product;
    TStrW m_baseFolder;
    TStrW m_workingFolder;
    TStrW m_productId;
    TStrW m_websiteId;
    TStrW m_channelId;
    TArray<TStrW> m_featureIds;
    TArray<TStrW> m_helpFiles;
    TArray<TStrW> m_log;
};

// Builds the help of each language in order with the product's channel, up to the first
// failure; the language of the caller is current again afterwards. The files written and the
// builder's log are handed out. The last result.
[[nodiscard]] int BuildHelpFiles(CXMLProduct& product, const wchar_t* baseFolder, const TArray<TStrW>& languages,
                                 TArray<TStrW>& helpFiles, TArray<TStrW>& log);

} // namespace Velmorak
