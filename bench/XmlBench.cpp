// Parsing a 5 MB XML text: the suite's parser against pugixml built for the same target (when
// bench/run-config.sh has fetched its source), else against a second run of the suite's own.
// Prints "<name> <megabytes per second>" per line.
//   xml_bench [runs]
#include "core/xml/XmlParser.h"
#include "bench/BenchTiming.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#ifdef VELMORAK_BENCH_PUGIXML
#include "pugixml.hpp"
#endif

using namespace Velmorak::XML;

using Velmorak::Bench::Now;

namespace {

// Records shaped like the suite's descriptions: attributes, text, comments, empty elements.
std::wstring MakeDocument(size_t characters)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<catalog version=\"8\">\n";
    for (int n = 0; text.size() < characters; ++n) {
        std::wstring id = std::to_wstring(n);
        text += L"  <record id=\"" + id + L"\" name=\"Record " + id + L"\" enabled=\"1\">\n"
                L"    <title lang=\"en\">Title of record " + id + L"</title>\n"
                L"    <body>Some text &amp; more text for record " + id + L", with a line\n    break.</body>\n"
                L"    <!-- note " + id + L" -->\n"
                L"    <empty a=\"1\" b='2'/>\n"
                L"  </record>\n";
    }
    return text + L"</catalog>\n";
}

// Best of the runs, in megabytes (of UTF-8 source text, one byte per character here) per second.
template <class F>
double Measure(const std::wstring& source, int runs, F parse)
{
    std::vector<wchar_t> buffer(source.size() + 1);
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        memcpy(buffer.data(), source.c_str(), buffer.size() * sizeof(wchar_t));
        double start = Now();
        parse(buffer.data(), buffer.size() - 1);
        double elapsed = Now() - start;
        if (elapsed < best)
            best = elapsed;
    }
    return double(source.size()) / 1e6 / best;
}

double MeasureOurs(const std::wstring& source, int runs, size_t* nodes)
{
    return Measure(source, runs, [nodes](wchar_t* text, size_t) {
        xml_parser parser;
        parser.Parse(text, parse_keep_options);
        *nodes = parser.GetDocument().GetChild(1).GetChildCount();
    });
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (runs < 1)
        runs = 1;
    std::wstring source = MakeDocument(5 * 1024 * 1024);
    size_t records = 0;
    printf("document %.1f MB\n", double(source.size()) / (1024 * 1024));
    printf("xml-parse-ours %.1f\n", MeasureOurs(source, runs, &records));
#ifdef VELMORAK_BENCH_PUGIXML
    size_t theirs = 0;
    double rate = Measure(source, runs, [&theirs](wchar_t* text, size_t length) {
        pugi::xml_document document;
        document.load_buffer_inplace(text, length * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
        theirs = size_t(std::distance(document.child(L"catalog").begin(), document.child(L"catalog").end()));
    });
    printf("xml-parse-pugixml %.1f\n", rate);
    if (theirs != records)
        printf("record count differs: ours %u, pugixml %u\n", unsigned(records), unsigned(theirs));
#else
    printf("xml-parse-ours-second-run %.1f\n", MeasureOurs(source, runs, &records));
#endif
    printf("records %u\n", unsigned(records));
    return 0;
}
