"""Every text key the file manager names in its code has an English and a German text, and the
texts that take a name ("_X") hold its one placeholder."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
code = root / "features" / "filemanager"
tables = root / "resources" / "Tavrix" / "res" / "TEXTSTRINGTABLE"
keys = set()
for source in code.rglob("*.cpp"):
    if not re.search(r"_(test|guitest|screentest)\.cpp$", source.name):
        keys |= {key for key in re.findall(r'L"(IDS_[A-Z0-9_]*)"', source.read_text(encoding="utf-8"))
                 if not key.endswith("_")}
assert len(keys) > 40, keys
failures = []
for language in ("EN", "DE"):
    texts = {}
    for table in sorted(tables.glob(f"{language}_*.txt")):
        lines = table.read_text(encoding="utf-8").splitlines()
        texts.update(zip(lines[0::2], lines[1::2]))
    for key in sorted(keys):
        text = texts.get(key, "")
        if not text.strip():
            failures.append(f"{language}: {key} has no text")
        elif key.endswith("_X") and text.count("{0}") != 1:
            failures.append(f"{language}: {key} does not take the name once: {text}")
print("\n".join(failures) or f"{len(keys)} keys, all with texts")
sys.exit(1 if failures else 0)
