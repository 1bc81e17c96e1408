// The help-project builder: topic tree, pages from the pool, contents and project files in the
// HTML Help Workshop's formats, and the compiler run.
#include "product/admin/HelpBuilder.h"
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/files/TextFile.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/system/ProcessRun.h"
#include "core/text/DebugTrace.h"
#include "crypto/fileops/FileCopy.h"
#include "product/channel/Channel.h"
#include "product/feature/Feature.h"
#include "product/feature/HelpTopic.h"
#include "product/framework/XMLProduct.h"
#include "product/ui/HelpFile.h"
#include <windows.h>

namespace Velmorak {

namespace {

// The shared pool of help pages of every product.
const wchar_t kPoolRoot[] = L"p:/help/";
const wchar_t kDefaultCompiler[] = L"C:/Programme/html help workshop/hhc.exe";

const wchar_t* const kStyleFiles[] = {
    L"help.css",           L"help.gif",                 L"companylogo.gif",        L"textbox_bottom.gif",
    L"textbox_bottom_left.gif", L"textbox_bottom_right.gif", L"textbox_left.gif",   L"textbox_right.gif",
    L"textbox_title.gif",  L"textbox_title_left.gif",   L"textbox_title_right.gif",
};

const wchar_t kContentsTemplate[] =
    L"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n"
    L"<HTML>\r\n"
    L"<HEAD>\r\n"
    L"<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">\r\n"
    L"<!-- Sitemap 1.0 -->\r\n"
    L"</HEAD>\r\n"
    L"<BODY>\r\n"
    L"<OBJECT type=\"text/site properties\">\r\n"
    L"\t<param name=\"Auto Generated\" value=\"Yes\">\r\n"
    L"\t<param name=\"Window Styles\" value=\"0x800025\">\r\n"
    L"</OBJECT>\r\n"
    L"<UL>\r\n"
    L"<ITEMS/>\r\n"
    L"</UL>\r\n"
    L"</BODY></HTML>\r\n";

const wchar_t kItemTemplate[] =
    L"<LI> <OBJECT type=\"text/sitemap\">\r\n"
    L"\t<param name=\"Name\" value=\"<TITLE/>\">\r\n"
    L"\t<param name=\"Local\" value=\"<FILE/>\">\r\n"
    L"</OBJECT>\r\n";

const wchar_t kProjectTemplate[] =
    L"[OPTIONS]\r\n"
    L"Compatibility=1.1 or later\r\n"
    L"Compiled file=<COMPILEDFILE/>\r\n"
    L"Contents file=<HHCFILE/>\r\n"
    L"Default Window=MAIN\r\n"
    L"Default topic=IDH_INDEX.htm\r\n"
    L"Display compile progress=No\r\n"
    L"Flat=Yes\r\n"
    L"Language=<LANGUAGESETTING/>\r\n"
    L"\r\n"
    L"[WINDOWS]\r\n"
    L"MAIN=\"<PRODUCTNAME/>\",\"<HHCFILE/>\",,\"IDH_INDEX.htm\",\"IDH_INDEX.htm\",<SHOPFILE/>,<SHOPBUTTON/>,"
    L"<SUPPORTFILE/>,<SUPPORTBUTTON/>,0x2120,,<BUTTONSETTINGS/>,[57,73,977,669],,,,,,,0\r\n"
    L"\r\n"
    L"[FILES]\r\n"
    L"<FILES/>\r\n"
    L"\r\n"
    L"[MERGE FILES]\r\n"
    L"\r\n"
    L"[INFOTYPES]\r\n"
    L"\r\n";

const struct {
    const wchar_t* language;
    const wchar_t* setting;
} kLanguageSettings[] = {
    {L"DE", L"0x407 Deutsch (Deutschland)"}, {L"EN", L"0x409 Englisch (USA)"},
    {L"FR", L"0x40C Franz\u00f6sisch (Frankreich)"}, {L"JP", L"0x411 Japanisch"},
    {L"PL", L"0x415 Polnisch"},             {L"CN", L"0x804 Chinesisch (Simplified)"},
};

TStrW Backslashed(const wchar_t* path)
{
    TStrW system(path ? path : L"");
    system.Replace(L'/', L'\\');
    return system;
}

TStrW Tag(const wchar_t* name)
{
    return TStrW(L"<") + name + L"/>";
}

TStrW PageFile(const CHelpTopic& topic)
{
    return topic.GetId() + L".htm";
}

TStrW ItemText(const CHelpTopic& topic)
{
    TStrW item = TStrW(kItemTemplate).Replace(L"<TITLE/>", topic.GetTitle()).Replace(L"<FILE/>", PageFile(topic));
    if (topic.GetChildCount() == 0)
        return item;
    item += L"<UL>\r\n";
    for (int i = 0; i < topic.GetChildCount(); ++i)
        item += ItemText(const_cast<CHelpTopic&>(topic).GetChild(i));
    return item + L"</UL>\r\n";
}

void AppendPageFiles(const CHelpTopic& topic, TArray<TStrW>& files)
{
    files.Add(PageFile(topic));
    for (int i = 0; i < topic.GetChildCount(); ++i)
        AppendPageFiles(const_cast<CHelpTopic&>(topic).GetChild(i), files);
}

void WriteStandardOutput(const TStrW& text)
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        return;
    TStrA narrow(text);
    DWORD written = 0;
    (void)WriteFile(output, narrow.GetBuffer(), DWORD(narrow.GetLength()), &written, nullptr);  // a console may be gone
}

} // namespace

CHelpBuilder::CHelpBuilder(CXMLProduct& product, const wchar_t* channelId, const wchar_t* baseFolder)
    : m_product(product),
      m_baseFolder(baseFolder),
      m_workingFolder(TStrW(baseFolder) + L"help/"),
      m_productId(product.GetID()),
      m_websiteId(product.GetStringProperty(L"strWebsiteID", product.GetID())),
      m_channelId(channelId)
{
    (void)product.GetFeatureIDs(m_featureIds);  // always 0
}

void CHelpBuilder::Log(const wchar_t* format, CFormatValues args)
{
    TStrW line = FormatChecked(format, args);
    m_log.Add(line);
    WriteStandardOutput(line + L"\n");
    DebugTrace(L"%s", {line});
}

int CHelpBuilder::BuildHelp(const wchar_t* language, bool makeCurrent)
{
    if (makeCurrent)
        (void)SetCurrentLanguage(language);  // the code counts even where the locale does not
    Log(L"BuildHelp Language = %s", {language});
    TStrW baseName = m_productId + language;
    TStrW compiledFile = MakeHelpFilePath(m_baseFolder, m_productId, language, m_channelId);
    TStrW contentsFile = m_workingFolder + baseName + L".hhc";
    TStrW projectFile = m_workingFolder + baseName + L".hhp";
    if (int result = DeleteFileObject(compiledFile))
        Log(L"ERROR: Could not delete output file: result = %i", {result});
    if (int result = DeleteDirectoryTree(m_workingFolder))
        Log(L"ERROR: Could not delete working: result = %i", {result});
    if (int result = CreateDirectoryTree(m_workingFolder)) {
        Log(L"ERROR: Could not create working dir: result = %i", {result});
        return result;
    }
    TArray<TStrW> files;
    for (const wchar_t* style : kStyleFiles)
        files.Add(TStrW(style));
    CHelpTopic root;
    int result = GetHelpTopics(root, files);
    if (result) {
        Log(L"ERROR: GetHelpTopics returned %i", {result});
        return result;
    }
    if ((result = GetFilesFromTree(root, files)) != RESULT_SUCCESS) {
        Log(L"ERROR: GetFilesFromTree returned %i", {result});
    } else if ((result = MakeHHCFile(contentsFile, root, language)) != RESULT_SUCCESS) {
        Log(L"ERROR: MakeHHCFile returned %i", {result});
    } else if ((result = CopyFilesToWorkingDir(files, language)) != RESULT_SUCCESS) {
        Log(L"ERROR: CopyFilesToWorkingDir returned %i", {result});
    } else if ((result = ProcessFiles(root, language)) != RESULT_SUCCESS) {
        Log(L"ERROR: ProcessFiles returned %i", {result});
    } else if ((result = MakeHHPFile(projectFile, baseName, language, files, compiledFile)) != RESULT_SUCCESS) {
        Log(L"ERROR: MakeHHPFile returned %i", {result});
    } else if ((result = RunHelpCompiler(projectFile, compiledFile)) != RESULT_SUCCESS) {
        Log(L"ERROR: RunHelpCompiler returned %i", {result});
    }
    if (result)
        return result;
    Log(L"Done with %s", {language});
    m_helpFiles.Add(compiledFile);
    return RESULT_SUCCESS;
}

int CHelpBuilder::GetHelpTopics(CHelpTopic& root, TArray<TStrW>& files)
{
    auto has = [this](const wchar_t* property, int defaultValue = 0) {
        return m_product.GetNumberProperty(property, defaultValue) != 0;
    };
    root = CHelpTopic(L"IDH_INDEX", m_product.GetVerboseName(VERSIONLEVEL_DEFAULT));
    if (has(L"HelpTopic_Index"))
        // the index is not needed
        (void)root.AddChild(CHelpTopic(has(L"HelpTopic_Intro") ? L"IDH_INDEX" : L"IDH_INTRO",
                                       LoadStringTableText(L"IDS_HELP_INTRODUCTION")));
    if (has(L"HelpTopic_Shop"))
        (void)root.AddChild(CHelpTopic(L"IDH_SHOP", LoadStringTableText(L"IDS_HELP_SHOP"))); // the index is not needed
    if (has(L"HelpTopic_Support"))
        // the index is not needed
        (void)root.AddChild(CHelpTopic(L"IDH_SUPPORT", LoadStringTableText(L"IDS_HELP_SUPPORT")));
    CHelpTopic misc(L"IDH_INDEX", LoadStringTableText(L"IDS_HELP_MISC"));
    const struct {
        const wchar_t* property;  // null: always there
        const wchar_t* id;
        const wchar_t* title;
        int defaultValue;
    } miscTopics[] = {
        {L"HelpTopic_LicenceAgreement", L"IDH_LICENCE", L"IDS_HELP_LICENCE", 0},
        {L"HelpTopic_SystemRequirements", L"IDH_SYSTEMREQUIREMENTS", L"IDS_HELP_SYSTEMREQUIREMENTS", 0},
        {nullptr, L"IDH_COPYRIGHT", L"IDS_HELP_COPYRIGHT", 0},
        {L"HelpTopic_Credits", L"IDH_CREDITS", L"IDS_HELP_CREDITS", 0},
        {nullptr, L"IDH_UNINSTALL", L"IDS_HELP_UNINSTALL", 0},
        {L"HelpTopic_HighlySecureKeyDevices", L"IDH_HIGHLYSECUREKEYDEVICES", L"IDS_HELP_HIGHLYSECUREKEYDEVICES", 1},
    };
    for (const auto& topic : miscTopics)
        if (!topic.property || has(topic.property, topic.defaultValue))
            (void)misc.AddChild(CHelpTopic(topic.id, LoadStringTableText(topic.title))); // the index is not needed
    (void)root.AddChild(misc); // the index is not needed
    if (int result = m_product.GetHelpTopics(root, files)) {
        Log(L"Product->GetHelpTopics failed %i", {result});
        return result;
    }
    return RESULT_SUCCESS;
}

int CHelpBuilder::GetFilesFromTree(const CHelpTopic& root, TArray<TStrW>& files)
{
    TArray<TStrW> pages;
    AppendPageFiles(root, pages);
    // each file once, at its first place
    TArray<TStrW> all(files);
    all.Append(pages);
    files.RemoveAll();
    for (const TStrW& file : all) {
        bool listed = false;
        for (const TStrW& kept : files)
            listed = listed || kept == file;
        if (!listed)
            files.Add(file);
    }
    return RESULT_SUCCESS;
}

int CHelpBuilder::WriteForLanguage(const wchar_t* path, const TStrW& text, const wchar_t* language,
                                   const wchar_t* failureFormat)
{
    UINT codePage = GetCodePageFromLanguage(language);
    int result = WriteTextFile(path, text, codePage ? TEXTFILE_CODEPAGE : TEXTFILE_ANSI, codePage);
    if (result)
        Log(failureFormat, {Backslashed(path), result});
    return result;
}

int CHelpBuilder::MakeHHCFile(const wchar_t* path, const CHelpTopic& root, const wchar_t* language)
{
    Log(L"Velmorak::CHelpBuilder::MakeHHCFile\n");
    TStrW text = TStrW(kContentsTemplate).Replace(L"<ITEMS/>", ItemText(root));
    return WriteForLanguage(path, text, language, L"Writing file %s returned %i");
}

int CHelpBuilder::CopyFilesToWorkingDir(const TArray<TStrW>& files, const wchar_t* language)
{
    // the product's variants before the features', those before the pages every product shares;
    // in each, this channel's before every channel's, the language's before the neutral one
    TArray<TStrW> places;
    const TStrW product = m_productId + L"/";
    const TStrW sdk = L"SDK/";
    const TStrW channel = TStrW(L"channel/") + m_channelId + L"/";
    const TStrW lang = TStrW(language) + L"/";
    for (const TStrW& owner : {product, sdk}) {
        if (owner == sdk) {
            for (const TStrW& id : m_featureIds) {
                places.Add(L"Feature" + id + L"/" + lang);
                places.Add(L"Feature" + id + L"/int/");
            }
        }
        places.Add(owner + lang + channel);
        places.Add(owner + L"int/" + channel);
        places.Add(owner + lang + L"channel/default/");
        places.Add(owner + L"int/channel/default/");
        places.Add(owner + lang);
        places.Add(owner + L"int/");
    }
    for (const TStrW& name : files) {
        bool found = false;
        for (const TStrW& place : places) {
            TStrW source = TStrW(kPoolRoot) + place + name;
            if (Encryption::CopyFileWithProgress(nullptr, source, m_workingFolder + name, 0, 1, 0) ==
                RESULT_SUCCESS) {
                found = true;
                break;
            }
        }
        if (!found) {
            Log(L"ERROR: File %s could not be found!", {name});
            return RESULT_FILE_NOTFOUND;
        }
    }
    return RESULT_SUCCESS;
}

TStrW CHelpBuilder::ReplaceProductTags(const TStrW& text)
{
    TStrW filled(text);
    TArray<TStrW> names;
    m_product.GetPropertyNames(names);
    for (const TStrW& name : names) {
        TStrW value = m_product.GetStringProperty(name, L"");
        // numbers are stored as numbers: their text is the decimal one
        if (value.IsEmpty())
            value.Format(L"%d", m_product.GetNumberProperty(name, 0));
        filled.Replace(Tag(name), value);
    }
    return filled;
}

TStrW CHelpBuilder::FillPage(const TStrW& text, const wchar_t* language, CFeature* feature)
{
    TStrW filled(text);
    filled.Replace(L"<CHANNELID/>", m_channelId);
    filled.Replace(L"<PRODUCTID/>", m_productId);
    filled.Replace(L"<PRODUCTWEBID/>", m_websiteId);
    filled.Replace(L"<PRODUCTNAME/>", m_product.GetVerboseName(VERSIONLEVEL_DEFAULT));
    filled.Replace(L"<PRODUCTCOPYRIGHT/>", m_product.GetCopyrightYears());
    filled.Replace(L"<PRODUCTLANGUAGE/>", language);
    filled = ReplaceProductTags(filled);
    if (feature)
        filled.Replace(L"<FEATURENAME/>", m_product.GetFeatureTitleOf(feature, PRODUCT_NAME_FULL));
    return filled;
}

int CHelpBuilder::FillPages(const CHelpTopic& topic, const wchar_t* language)
{
    TStrW page = m_workingFolder + PageFile(topic);
    if (IsFile(page) && GetFileExtension(page).Compare(L"htm") == 0) {
        TStrW text = FillPage(LoadStringTableFile(page, language), language, topic.GetOwner());
        if (int result = WriteForLanguage(page, text, language, L"Writing file %s returned %i"))
            return result;
    }
    for (int i = 0; i < topic.GetChildCount(); ++i)
        if (int result = FillPages(const_cast<CHelpTopic&>(topic).GetChild(i), language))
            return result;
    return RESULT_SUCCESS;
}

int CHelpBuilder::ProcessFiles(const CHelpTopic& root, const wchar_t* language)
{
    return FillPages(root, language);
}

int CHelpBuilder::MakeHHPFile(const wchar_t* path, const wchar_t* baseName, const wchar_t* language,
                              const TArray<TStrW>& files, const wchar_t* compiledFile)
{
    Log(L"Velmorak::CHelpBuilder::MakeHHPFile");
    TStrW code = TStrW(language).ToUpper();
    const wchar_t* setting = nullptr;
    for (const auto& entry : kLanguageSettings)
        if (code.Compare(entry.language) == 0)
            setting = entry.setting;
    if (!setting) {
        Log(L"ERROR: Language not supported by Help Builder");
        return RESULT_NOT_SUPPORTED;
    }
    const bool shop = m_product.GetNumberProperty(L"HelpTopic_Shop", 0) != 0;
    const bool support = m_product.GetNumberProperty(L"HelpTopic_Support", 0) != 0;
    const wchar_t* const buttonSettings[] = {L"0x3006", L"0x43006", L"0x83006", L"0xc3006"};
    TStrW list;
    for (const TStrW& file : files)
        list += GetFileNameComponent(file) + L"\r\n";
    TStrW text(kProjectTemplate);
    text.Replace(L"<LANGUAGESETTING/>", setting);
    text.Replace(L"<PRODUCTNAME/>", m_product.GetVerboseName(VERSIONLEVEL_DEFAULT));
    text.Replace(L"<FILES/>", list);
    text.Replace(L"<HHCFILE/>", TStrW(baseName) + L".hhc");
    text.Replace(L"<COMPILEDFILE/>", Backslashed(compiledFile));
    text.Replace(L"<SUPPORTFILE/>", support ? L"\"IDH_SUPPORT.htm\"" : L"");
    text.Replace(L"<SUPPORTBUTTON/>", support ? L"\"" + LoadStringTableText(L"IDS_HELP_SUPPORT_BUTTON") + L"\"" : TStrW());
    text.Replace(L"<SHOPFILE/>", shop ? L"\"IDH_SHOP.htm\"" : L"");
    text.Replace(L"<SHOPBUTTON/>", shop ? L"\"" + LoadStringTableText(L"IDS_HELP_SHOP_BUTTON") + L"\"" : TStrW());
    text.Replace(L"<BUTTONSETTINGS/>", buttonSettings[(shop ? 1 : 0) + (support ? 2 : 0)]);
    text = ReplaceProductTags(text);
    return WriteForLanguage(path, text, code, L"ERROR: Writing file %s returned %i");
}

int CHelpBuilder::RunHelpCompiler(const wchar_t* projectFile, const wchar_t* compiledFile)
{
    wchar_t configured[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"HHC_PATH", configured, MAX_PATH);
    TStrW compiler = length > 0 && length < MAX_PATH ? TStrW(configured) : TStrW(kDefaultCompiler);
    Log(L"Running hhc.exe %s", {Backslashed(projectFile)});
    TStrW logFile = m_workingFolder + L"hhc.log";
    TStrW batchFile = m_workingFolder + L"runhhc.bat";
    // every path quoted: a blank or an '&' in one would split the command
    TStrW command = L"\"" + Backslashed(compiler) + L"\" \"" + Backslashed(projectFile) + L"\" > \"" +
                    Backslashed(logFile) + L"\"";
    if (int result = WriteTextFile(batchFile, command, TEXTFILE_ANSI)) {
        Log(L"ERROR: Writing file %s returned %i", {Backslashed(batchFile), result});
        return result;
    }
    // /s: the interpreter takes off the outer pair of quotes only, whatever the path holds
    TStrW interpreter;
    if (int refused = MakeCommandLine(GetWindowsSystemDir() + L"cmd.exe",
                                      L"/s /c \"\"" + Backslashed(batchFile) + L"\"\"", interpreter)) {
        Log(L"ERROR: no command line names %s", {Backslashed(batchFile)});
        return refused;
    }
    CProcessRunOptions options;
    options.hidden = true;
    DWORD exitCode = 0;
    if (RunProcessAndWait(interpreter, options, &exitCode, false) != RESULT_SUCCESS) {
        Log(L"ERROR system");
        exitCode = 0;
    }
    WriteStandardOutput(LoadStringTableFile(logFile, GetCurrentLanguage()));
    Log(L"Velmorak::CHelpBuilder::RunHelpCompiler hhc.exe returned %i", {int(exitCode)});
    // hhc.exe ends with 1 when it succeeded; the compiled file is the verdict that counts
    if (!IsFile(compiledFile)) {
        Log(L"ERROR: The compiler wrote no file %s", {Backslashed(compiledFile)});
        return RESULT_EXECUTE_FAILED;
    }
    return RESULT_SUCCESS;
}

int BuildHelpFiles(CXMLProduct& product, const wchar_t* baseFolder, const TArray<TStrW>& languages,
                   TArray<TStrW>& helpFiles, TArray<TStrW>& log)
{
    CChannel* channel = product.GetChannel();
    CHelpBuilder builder(product, channel ? channel->GetID() : TStrW(), baseFolder);
    TStrW remembered = GetCurrentLanguage();
    int result = RESULT_SUCCESS;
    for (const TStrW& language : languages) {
        (void)SetCurrentLanguage(language);  // as in BuildHelp
        if ((result = builder.BuildHelp(language, false)) != RESULT_SUCCESS)
            break;
    }
    helpFiles.Append(builder.GetHelpFiles());
    log.Append(builder.GetLog());
    (void)SetCurrentLanguage(remembered);  // the code is stored even where the locale refuses
    return result;
}

} // namespace Velmorak
