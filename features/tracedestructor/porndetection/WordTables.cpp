// The word tables of the adult-site scan. The allowed hosts hold the well-known places whose
// names happen to contain a keyword ("essex", "adult education") and the large portals; the
// ignored words are the names that sites give to logos, buttons and spacers.
#include "features/tracedestructor/porndetection/WordTables.h"
#include <cwchar>

namespace Velmorak {
namespace PornDetection {

const char* const kAllowedHosts[] = {
    "msn",           "google",        "yahoo",          "microsoft", "wikipedia",
    "essex",         "sussex",        "middlesex",      "sextant",   "sexton",
    "windowsupdate", "symantec",      "mcafee",         "amazon",    "ebay",
    "bbc.co.uk",     "sexualhealth",  "adultliteracy",  "adultcontinuingeducation",
    nullptr,
};

const char* const kKeywords[] = {
    "xxx",        "porn",       "sex",         "adult",       "nude",       "naked",       "erotic",
    "erotik",     "nackt",      "hardcore",    "softcore",    "playboy",    "penthouse",   "hustler",
    "fetish",     "bdsm",       "escort",      "babes",       "milf",       "hentai",      "camgirl",
    "stripper",   "striptease", "topless",     "pussy",       "boobs",      "tits",        "busty",
    "horny",      "slut",       "whore",       "dildo",       "orgasm",     "orgy",        "blowjob",
    "cumshot",    "gangbang",   "bondage",     "voyeur",      "upskirt",    "nsfw",        "xrated",
    "livecams",   "peepshow",   "pinups",      "centerfold",  "nudist",     "xvideos",     "xhamster",
    "redtube",    "tube8",      "brazzers",    "bangbros",    "naughty",    "kinky",       "smut",
    "raunchy",    "lewd",       "bukkake",     "creampie",    "threesome",  "swinger",     "hooker",
    "cuckold",    "jerkoff",    "masturbat",   "handjob",     "nipple",     "vagina",      "penis",
    "lingerie",   "pr0n",       "p0rn",        "hotwife",     "spankwire",  "camslut",     "titty",
    "glamourmodel", "hardcorepictures", "freeones",
    nullptr,
};

const char* const kIgnoredPictures[] = {
    "logo",   "banner", "button", "icon",  "spacer", "arrow",  "bg",     "nav",    "header",
    "footer", "menu",   "bullet", "blank", "pixel",  "line",   "dot",    "corner", "separator",
    nullptr,
};

bool ContainsAnyWord(const wchar_t* text, const char* const* words)
{
    if (!text || !*text)
        return false;
    const size_t length = wcslen(text);
    for (; *words; ++words) {
        wchar_t wide[32] = {};
        size_t n = 0;
        for (; (*words)[n] && n + 1 < sizeof(wide) / sizeof(wide[0]); ++n)
            wide[n] = wchar_t((*words)[n]);
        if (n <= length && wcsstr(text, wide))
            return true;
    }
    return false;
}

} // namespace PornDetection
} // namespace Velmorak
