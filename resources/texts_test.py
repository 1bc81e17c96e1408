"""Every string-table key the product names, in its code or in its descriptions, has a text in
every language it ships, and every table of one language has its keys in the others: a German
user never meets an English text, nor a raw key.

Code: the sources of every top-level folder of the checkout but those that hold no product
code (named below with their reason), without tests, test helpers and samples; a folder added
later is scanned unless it is added to that list. Keys made at run time from a prefix
(IDS_TRACE_NAME_ + a trace id...) are covered by the second rule."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
table_folders = sorted(root.glob("resources/*/res/TEXTSTRINGTABLE"))
# The top-level folders whose sources are not the product's, and why.
not_product_folders = {
    "bench": "benchmarks",
    "build": "build trees",
    "cmake": "the build's own helpers",
    "resources": "the tables and descriptions themselves (read below)",
    "scripts": "build and test scripts",
    "standins": "stand-ins for outside components, with texts of their own",
    "tests": "suite-wide tests",
}
code_folders = sorted(folder.name for folder in root.iterdir()
                      if folder.is_dir() and not folder.name.startswith(".") and folder.name not in not_product_folders)
# Keys looked up for another reason than their text, and why.
not_texts = {
    "IDS_TEST": "the mail library's self-extractor looks it up only so that the tables are loaded",
}
not_product = re.compile(r"(_test|_guitest|_screentest|_groundtest)\.cpp$")


def tables(language):
    texts, where = {}, {}
    for folder in table_folders:
        for table in sorted(folder.glob(f"{language}_*.txt")):
            # the tables' format: ID and text on alternate lines, empty lines skipped
            lines = [line for line in table.read_text(encoding="utf-8").splitlines() if line]
            for key, text in zip(lines[0::2], lines[1::2]):
                texts.setdefault(key, text)
                where.setdefault(key, table.relative_to(root))
    return texts, where


languages = sorted({table.name.split("_", 1)[0] for folder in table_folders for table in folder.glob("*_*.txt")})
named = {}
for folder in code_folders:
    for source in sorted((root / folder).rglob("*")):
        if source.suffix not in (".cpp", ".h") or not_product.search(source.name):
            continue
        if {"testing", "sample", "testpeer"} & set(source.relative_to(root).parts):
            continue
        for key in re.findall(r'"(IDS_[A-Z0-9_]*[A-Z0-9])"', source.read_text(encoding="utf-8", errors="replace")):
            if key not in not_texts:
                named.setdefault(key, source.relative_to(root))
for folder in sorted(root.glob("resources/*/res/XML*")):
    for description in sorted(folder.rglob("*")):
        if description.is_file():
            text = description.read_bytes().decode("utf-8", errors="replace")
            for key in re.findall(r"\b(IDS_[A-Z0-9_]*[A-Z0-9])\b", text):
                named.setdefault(key, description.relative_to(root))

for folder in ("passwordpages", "mailop", "features", "programs"):
    assert folder in code_folders, folder
assert set(languages) >= {"EN", "DE"}, languages
assert len(named) > 500, len(named)
failures = []
loaded = {language: tables(language) for language in languages}
for language, (texts, _) in loaded.items():
    for key in sorted(named):
        if not texts.get(key, "").strip():
            failures.append(f"{language}: {key} (named in {named[key]}) has no text")
    for other, (other_texts, where) in loaded.items():
        for key in sorted(set(other_texts) - set(texts)):
            failures.append(f"{language}: {key} (in {where[key]}) has no text")
print("\n".join(failures) or f"{len(named)} named keys, {len(languages)} languages: every key has its texts")
sys.exit(1 if failures else 0)
