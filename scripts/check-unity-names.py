#!/usr/bin/env python3
"""A library's sources are compiled as one unit (a unity build): a name of internal linkage (a
file-scope static, or anything in an anonymous namespace) defined in two sources of one folder
then meets itself in one unit. Where both have the same signature the compiler refuses; where
they differ, a call can quietly pick the other source's overload. This check lists every such
name, so that the sources keep their internal names apart.
  scripts/check-unity-names.py [root]"""
import collections, os, re, subprocess, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
TESTS = re.compile(r'_(test|guitest|screentest|groundtest)\.cpp$')


def library_sources(root):
    listed = subprocess.run(['git', '-C', root, 'ls-files', '*.cpp'], capture_output=True,
                            text=True, check=True).stdout.split()
    return [f for f in listed if not TESTS.search(f) and not f.startswith(('tests/', 'bench/'))]


def plain_text(path):
    """The source without comments, string and character literals or preprocessor lines."""
    text = open(path, encoding='utf-8', errors='replace').read()
    text = re.sub(r'//[^\n]*|/\*.*?\*/', ' ', text, flags=re.S)
    text = re.sub(r'L?"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', '""', text)
    return re.sub(r'^[ \t]*#[^\n]*(\\\n[^\n]*)*', ' ', text, flags=re.M)


DEFINED = re.compile(r'(?:\b(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?::[^{;]*)?$)'
                     r'|(?:(?<![:\w])(\w+)\s*\((?:[^()]|\([^()]*\))*\)\s*(?:const\s*)?(?:noexcept\s*)?$)')
VARIABLE = re.compile(r'(?<![:\w])(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=[^;]*|\{[^;]*\})?;$')


def internal_names(path):
    names = set()
    scopes = []          # per open brace: 'ns', 'anon' or 'other'
    statement = ''
    for token in re.finditer(r'\bnamespace(?:\s+[\w:]+)?\s*\{|[{};]|(?:(?!\bnamespace\b)[^{};])+', plain_text(path)):
        t = token.group(0)
        # a statement at namespace scope that gets internal linkage
        def internal(text):
            return all(s != 'other' for s in scopes) and ('anon' in scopes or re.match(r'static\b', text))
        if t.startswith('namespace'):
            scopes.append('anon' if re.fullmatch(r'namespace\s*\{', t) else 'ns')
            statement = ''
        elif t == '{':
            s = statement.strip()
            if internal(s) and not s.startswith(('extern', 'using')):
                m = DEFINED.search(s)
                if m:
                    names.add(m.group(1) or m.group(2))
            scopes.append('other')
            statement = ''
        elif t == '}':
            if scopes:
                scopes.pop()
            statement = ''
        elif t == ';':
            s = statement.strip() + ';'
            if internal(s) and not re.match(r'(using|typedef|template|friend|extern)\b', s) and \
                    '(' not in s.split('=')[0]:
                m = VARIABLE.search(s)
                if m:
                    names.add(m.group(1))
            statement = ''
        else:
            statement += t
    return names


def main():
    by_folder = collections.defaultdict(list)
    for source in library_sources(ROOT):
        by_folder[os.path.dirname(source)].append(source)
    clashes = []
    for folder, sources in sorted(by_folder.items()):
        where = collections.defaultdict(list)
        for source in sources:
            for name in internal_names(os.path.join(ROOT, source)):
                where[name].append(os.path.basename(source))
        clashes += [f'{folder}: {name} in {", ".join(files)}' for name, files in sorted(where.items())
                    if len(files) > 1]
    for line in clashes:
        print(line)
    if clashes:
        print(f'{len(clashes)} internal names defined in more than one source of a library folder;'
              ' give them names of their own or move the shared one into a header', file=sys.stderr)
    return 1 if clashes else 0


if __name__ == '__main__':
    sys.exit(main())
