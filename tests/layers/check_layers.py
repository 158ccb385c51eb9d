#!/usr/bin/env python3
"""Each folder of the program is one library that may use only the libraries below it.

Reads the libraries and their link lines from the top CMakeLists.txt and checks that
  - every library's link line names only libraries that do not lead back to it, and
  - every #include "folder/Name.h" in a library's sources names a header of the library
    itself or of one it links, directly or through others.
Prints one line per fault and exits 1 when there is any.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
cmake = (root / 'CMakeLists.txt').read_text()

# orbelline_<name> libraries whose sources live in <name>/.
libraries = set(re.findall(r'add_library\(orbelline_(\w+) STATIC', cmake))
links = {name: set() for name in libraries}
for name, body in re.findall(r'target_link_libraries\(orbelline_(\w+)\s+([^)]*)\)', cmake):
    if name in links:
        links[name] |= {l for l in re.findall(r'orbelline_(\w+)', body) if l in libraries}

faults = []


def below(name, seen=()):
    """Every library `name` links, directly or through others."""
    if name in seen:
        faults.append('the libraries link in a circle: ' + ' -> '.join(seen + (name,)))
        return set()
    found = set()
    for other in links[name]:
        found |= {other} | below(other, seen + (name,))
    return found


closure = {name: below(name) for name in sorted(libraries)}
folders = {name for name in libraries if (root / name).is_dir()}
include = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/[^"]+"', re.M)
for folder in sorted(folders):
    for source in sorted((root / folder).rglob('*')):
        if source.suffix not in ('.h', '.cpp'):
            continue
        for used in include.findall(source.read_text(errors='replace')):
            if used in folders and used != folder and used not in closure[folder]:
                faults.append('%s includes a header of %s/, which %s/ does not build on' %
                              (source.relative_to(root), used, folder))

for fault in faults:
    print(fault)
print('%d libraries, %d faults' % (len(folders), len(faults)))
sys.exit(1 if faults else 0)
