// CStringTable: the user interface's texts by ID, in the current UI language.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CZipResources;

// Tables come from module resources of type "TEXTSTRINGTABLE", from the archive entries
// 'res/TEXTSTRINGTABLE/<LANG>_<NAME>.txt' and from override files 'res/res_<NAME>_<LANG>.txt'
// in the program folder. All tables of the language are read into one ordered map at the
// first lookup, and again after the current language changed.
class CStringTable {
public:
    // The process's archives and the program folder.
    CStringTable();
    // Given archives and folder ('/' form, final '/'), for tools and tests.
    CStringTable(CZipResources& archives, const wchar_t* folder);
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // The text of the ID in the current language. An ID that a table of another language than
    // English lacks gets the English text (the developer trace names it once per table and
    // language); the ID itself when English has none either.
    TStrW Lookup(const wchar_t* id);
    // 0 and the text; RESULT_OBJECT_NOT_INIT before the first lookup; RESULT_ERROR when the
    // load had no module; RESULT_ITEM_NOTFOUND and the empty text for a missing ID.
    [[nodiscard]] int GetString(const wchar_t* id, TStrW& text);
    // RESULT_OBJECT_NOT_INIT, a load error, else 1 when the ID is present and 0 when not.
    [[nodiscard]] int HasString(const wchar_t* id);
    // Fills the map with the tables of the language; RESULT_OBJECT_NOT_INIT before the first
    // lookup, RESULT_ERROR without module.
    [[nodiscard]] int Load(HMODULE module, const wchar_t* language);
    // True when a table of the language (two letters, any case) exists, so that its texts are
    // the language's own rather than the English ones a missing ID falls back to.
    bool HasTablesOf(const wchar_t* language);
    [[nodiscard]] int GetCount() const { return m_texts.GetCount(); }

private:
    struct CEntry {
        TStrW id;
        TStrW text;
        int order;  // position in the tables, so that the first of equal IDs wins
    };
    [[nodiscard]] static int CompareEntries(const CEntry* a, const CEntry* b);
    void CollectTableNames(HMODULE module, TArray<TStrW>& names);
    void AddTable(HMODULE module, const TStrW& name, const TStrW& language, TArray<TStrW>& lines);
    [[nodiscard]] static int Find(const TArray<CEntry>& texts, const wchar_t* id);
    [[nodiscard]] int Find(const wchar_t* id) const { return Find(m_texts, id); }
    // The language's tables, sorted, the first of equal IDs kept.
    void ReadLanguage(HMODULE module, const wchar_t* language, TArray<CEntry>& texts);
    // The English text of an ID missing from the current language; false when there is none.
    bool LookupEnglish(const wchar_t* id, TStrW& text);
    CZipResources& Archives();
    const TStrW& Folder();

    TArray<CEntry> m_texts;
    TArray<CEntry> m_english;   // read at the first ID another language lacks
    bool m_englishLoaded = false;
    TArray<TStrW> m_reported;   // "<language>:<ID>" already named by the developer trace
    bool m_loaded;
    bool m_initialised;
    HMODULE m_module;
    TStrW m_language;
    CZipResources* m_archives;
    TStrW m_folder;
};

// The process's table.
CStringTable& GetStringTable();

// The text of the ID in the current language, or the ID itself.
TStrW LoadStringTableText(const wchar_t* id);
TStrW GetStringTableText(const wchar_t* id);
TStrW LoadModuleString(const wchar_t* id);

// Replaces the escapes \a \b \f \n \r \t \v \' \" \\ \? in place; any other '\' stays as it is.
// False when an invalid escape was met (it is left in the text).
bool UnescapeText(TStrW& text);

// A text file: UTF-16LE after an FF FE mark (read as raw bytes), else narrow text read in text
// mode and converted with the language's code page; empty when the file does not exist.
TStrW LoadStringTableFile(const wchar_t* path, const wchar_t* language);
// The file's bytes as text, read in text mode (CR LF becomes LF, a 0x1A byte ends the text).
TStrA ReadNarrowTextFile(const wchar_t* path);
// With the language's ANSI code page, or that of "EN" when it has none; empty on failure.
TStrW ConvertTextForLanguage(const char* narrow, const wchar_t* language);
TStrW AnsiToWide(const char* narrow, UINT codePage);

// "res/<type>/<name>.<extension>"
TStrW MakeResourcePath(const wchar_t* type, const wchar_t* name, const wchar_t* extension);
// The resource's bytes from the process's archives (or a loose file), or null.
HGLOBAL LoadResourceByName(const wchar_t* type, const wchar_t* name, const wchar_t* extension);

} // namespace Velmorak
