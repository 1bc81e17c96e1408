"""Every string-table key the product names, in its code or in its descriptions, has a text in
every language it ships, and every table of one language has its keys in the others: a German
user never meets an English text, nor a raw key.

Code: the sources of the product's folders, without tests, test helpers and samples. Keys made
at run time from a prefix (IDS_TRACE_NAME_ + a trace id...) are covered by the second rule."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
table_folders = sorted(root.glob("resources/*/res/TEXTSTRINGTABLE"))
code_folders = ["core", "crypto", "ui", "product", "passwords", "features", "programs"]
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
            named.setdefault(key, source.relative_to(root))
for folder in sorted(root.glob("resources/*/res/XML*")):
    for description in sorted(folder.rglob("*")):
        if description.is_file():
            text = description.read_bytes().decode("utf-8", errors="replace")
            for key in re.findall(r"\b(IDS_[A-Z0-9_]*[A-Z0-9])\b", text):
                named.setdefault(key, description.relative_to(root))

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
