"""Every text key the password manager shows has an English and a German text, and the texts
that receive a folder name take exactly one."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
code = root / "features" / "passwordmanager"
tables = root / "resources" / "Tavrix" / "res" / "TEXTSTRINGTABLE"
keys = set()
for source in code.rglob("*.cpp"):
    if not source.name.endswith("_test.cpp"):
        keys |= set(re.findall(r'L"((?:IDS_HVR_|IDS_FILTER_ZUB)[A-Z0-9_]*)"', source.read_text(encoding="utf-8")))
assert len(keys) > 20, keys
folder_keys = {"IDS_HVR_MSG_BACKUPSUCCESS", "IDS_HVR_MSG_RELOCATESUCCESS"}
failures = []
for language in ("EN", "DE"):
    lines = (tables / f"{language}_PRODUCT.txt").read_text(encoding="utf-8").splitlines()
    texts = dict(zip(lines[0::2], lines[1::2]))
    for key in sorted(keys):
        text = texts.get(key, "")
        if not text.strip():
            failures.append(f"{language}: {key} has no text")
        elif text.count("%") != (1 if key in folder_keys else 0) or (key in folder_keys and "%s" not in text):
            failures.append(f"{language}: {key} has the wrong placeholders: {text}")
    if "<APPNAME/>" not in texts.get("IDS_HVR_IMPORT_PREDECESSOR_DATABASE_FILE", ""):
        failures.append(f"{language}: the take-over text does not name the product")
print("\n".join(failures) or f"{len(keys)} keys, all with texts")
sys.exit(1 if failures else 0)
