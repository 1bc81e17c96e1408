#!/usr/bin/env python3
"""The program folder holds what setup installs, nothing missing and nothing more.

Runs "Tavrix.exe -info <ini>" from the program folder, as the setup-authoring process does (the
run writes the policy templates of every product language beside the program), and compares the
setup description it writes with the folder's files, both ways:
- every source of "AdditionalFiles" ('*' marks a plug-in library; "[RELEASEDIR]" is the program
  folder, other paths lie in it) is a file of the folder, listed once (names compared as the file
  system compares them), and a file installed into one folder below "[INSTALLDIR]" lies in that
  folder of the program folder too, where the program finds it;
- every merge module is listed once; the live-encryption engine's module is played by the
  stand-in libraries that its setup installs on a real machine (standins/kryvol), the others
  are outside setups of their own that the folder does not hold;
- the setup project's own content is the program and the companion library of each run mode the
  description turns on;
- every file of the folder, sub-folders included, is one of these.

    program_folder_test.py <wine wrapper> <program folder>
"""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile

# The companion library of each run mode that the setup registers.
RUN_MODE_LIBRARIES = {
    "RUNMODE_SHELLEXTENSION": "TavrixSE.dll",
    "RUNMODE_INTERNETEXPLORERPLUGIN": "TavrixIEP.dll",
    "RUNMODE_OUTLOOKPLUGIN": "tavrixop.dll",
}
# Merge modules whose content the program folder holds as stand-ins under Wine: the module's
# file name, and the files that play what it installs.
STANDIN_MODULES = {
    "kryvolapi.dll": ["kryvolapi.dll", "kryvol.dll"],
}
RELEASEDIR = "[RELEASEDIR]"
INSTALLDIR = "[INSTALLDIR]"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def read_ini(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    elif data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    else:
        text = data.decode("cp1252")
    ini = configparser.ConfigParser(interpolation=None, strict=False, delimiters=("=",))
    ini.optionxform = str
    ini.read_string(text)
    return ini


def listed(ini, section):
    if not ini.has_section(section):
        return None
    return ini[section]


class Check:
    def __init__(self, folder):
        self.folder = folder.rstrip("/")
        self.faults = []
        self.expected = {}  # folded relative path -> (relative path, why)

    def fault(self, text):
        self.faults.append(text)

    def relative(self, source):
        """The source's path relative to the program folder, or None outside it."""
        path = source[1:] if source.startswith("*") else source
        path = path.replace("\\", "/")
        if path.upper().startswith(RELEASEDIR):
            return path[len(RELEASEDIR):].lstrip("/")
        if len(path) > 2 and path[1] == ":" and path[0].upper() == "Z":
            unix = os.path.normpath(path[2:])
            if unix.startswith(self.folder + "/"):
                return unix[len(self.folder) + 1:]
        return None

    def expect(self, relative, why):
        key = relative.lower()
        if key in self.expected:
            self.fault("%s is listed twice: %s, and %s" % (relative, self.expected[key][1], why))
            return
        self.expected[key] = (relative, why)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    wine, folder = argv[1], os.path.abspath(argv[2])
    program = os.path.join(folder, "Tavrix.exe")
    if not os.path.isfile(program):
        print("no program in %s: build the target program_folder" % folder)
        return 1
    # the templates are the run's output: those of an earlier run go first
    for name in os.listdir(folder):
        if name.lower().endswith(".adm"):
            os.remove(os.path.join(folder, name))
    work = tempfile.mkdtemp(prefix="program-folder-")
    try:
        ini_path = os.path.join(work, "setup.ini")
        # the run ends by itself; the limit only guards against a hang
        run = subprocess.run([wine, program, "-info", windows_path(ini_path)], timeout=540)
        if run.returncode != 1:
            print("Tavrix.exe -info ended with %d, not 1 (the code for a file written)" % run.returncode)
            return 1
        ini = read_ini(ini_path)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    check = Check(folder)
    check.expect("Tavrix.exe", "the setup's own content, the program")
    product = listed(ini, "Product")
    if product is None:
        check.fault("the description has no section Product")
    else:
        for mode, library in RUN_MODE_LIBRARIES.items():
            if product.get(mode) == "1":
                check.expect(library, "the setup's own content, the library of %s" % mode)

    files = listed(ini, "AdditionalFiles")
    if files is None:
        check.fault("the description has no section AdditionalFiles")
    else:
        for i in range(int(files.get("Count", "0"))):
            source, target = files.get("K%d" % i), files.get("V%d" % i)
            if source is None or target is None:
                check.fault("AdditionalFiles lacks K%d or V%d" % (i, i))
                continue
            relative = check.relative(source)
            if relative is None:
                check.fault("AdditionalFiles K%d %s lies outside the program folder" % (i, source))
                continue
            check.expect(relative, "AdditionalFiles K%d %s" % (i, source))
            targets = target.split("|")
            if len(targets) == 1 and targets[0].upper().startswith(INSTALLDIR):
                installed = targets[0][len(INSTALLDIR):].replace("\\", "/").strip("/")
                beside = os.path.dirname(relative)
                if installed.lower() != beside.lower():
                    check.fault("%s is installed into '%s' but lies in '%s' of the program folder"
                                % (source, installed, beside))

    modules = listed(ini, "MergeModules")
    if modules is None:
        check.fault("the description has no section MergeModules")
    else:
        seen = {}
        for i in range(int(modules.get("Count", "0"))):
            module = modules.get(str(i), "")
            key = module.replace("\\", "/").lower()
            if key in seen:
                check.fault("MergeModules %d %s is MergeModules %d again" % (i, module, seen[key]))
                continue
            seen[key] = i
            relative = check.relative(module)
            name = os.path.basename(relative or module.replace("\\", "/"))
            for standin in STANDIN_MODULES.get(name, []):
                check.expect(standin, "the stand-in for the merge module %s" % module)

    present = {}
    for root, dirs, names in os.walk(folder):
        for name in names:
            relative = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            present[relative.lower()] = relative
    missing = sorted(v[0] + " (" + v[1] + ")" for k, v in check.expected.items() if k not in present)
    extra = sorted(v for k, v in present.items() if k not in check.expected)
    for text in check.faults:
        print("fault: " + text)
    for text in missing:
        print("missing from the folder: " + text)
    for text in extra:
        print("in the folder, but not in the setup description: " + text)
    print("%d files described, %d in the folder" % (len(check.expected), len(present)))
    return 1 if check.faults or missing or extra else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
