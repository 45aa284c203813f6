#!/usr/bin/env python3
"""The host include check on small trees: a sound one passes, each kind of wrong include fails."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-host-includes")

TABLE = """# Host
| folder | what it holds | uses |
|---|---|---|
| `companions/` | companions | `upper/` |
| `upper/` | upper | `lower/` |
| `lower/` | lower | |
"""

SOUND = {
    "host/README.md": TABLE,
    "host/lower/include/vellora/ILower.h": "#pragma once\n",
    "host/lower/Lower.cpp": '#include "vellora/ILower.h"\n',
    "host/upper/include/vellora/IUpper.h": '#include "vellora/ILower.h"\n',
    "host/upper/Private.h": "#pragma once\n",
    "host/upper/Upper.cpp": '#include <vector>\n#include <sys/stat.h>\n#include "vellora/IUpper.h"\n#include "Private.h"\n',
    "host/companions/Companion.cpp": '#include "vellora/IUpper.h"\n#include "documents/IDocument.h"\n',
    "documents/include/documents/IDocument.h": "#pragma once\n",
    "documents/DocumentPrivate.h": "#pragma once\n",
    "app/Main.h": "#pragma once\n",
}

UPPER = '#include "vellora/IUpper.h"\n#include "Private.h"\n'
COMPANION = '#include "vellora/IUpper.h"\n#include "documents/IDocument.h"\n'


# name, files changed or added (None removes), whether the check passes
CASES = [
    ("a sound tree", {}, True),
    ("a lower area includes an upper header", {"host/lower/Lower.cpp": '#include "vellora/IUpper.h"\n'}, False),
    ("a header of a lower area includes upward", {"host/lower/include/vellora/ILower.h": '#include "vellora/IUpper.h"\n'}, False),
    ("an upper area reaches a private header below by folder", {"host/lower/Hidden.h": "", "host/companions/Companion.cpp": '#include "vellora/IUpper.h"\n#include "documents/IDocument.h"\n#include "lower/Hidden.h"\n'}, False),
    ("an area outside companions includes the plug-in", {"host/upper/Upper.cpp": '#include "vellora/IUpper.h"\n#include "Private.h"\n#include "documents/IDocument.h"\n'}, False),
    ("companions include a private plug-in header", {"host/companions/Companion.cpp": '#include "vellora/IUpper.h"\n#include "documents/IDocument.h"\n#include "DocumentPrivate.h"\n'}, False),
    ("an include names no file", {"host/upper/Upper.cpp": '#include "vellora/IUpper.h"\n#include "Private.h"\n#include "vellora/IGone.h"\n'}, False),
    ("a row uses an area above it", {"host/README.md": TABLE.replace("| lower | |", "| lower | `upper/` |")}, False),
    ("a row names a use nothing includes", {"host/README.md": TABLE.replace("| companions | `upper/` |", "| companions | `upper/` `lower/` |")}, False),
    ("a folder with code has no row", {"host/extra/Extra.cpp": '#include "vellora/ILower.h"\n'}, False),
    ("a row names a missing folder", {"host/README.md": TABLE + "| `gone/` | gone | |\n"}, False),
    # Angle brackets and relative paths are judged by the file they reach, as quoted names are.
    ("companions use upper/ only in angle brackets", {"host/companions/Companion.cpp": '#include <vellora/IUpper.h>\n#include <documents/IDocument.h>\n'}, True),
    ("a lower area includes an upper header in angle brackets", {"host/lower/Lower.cpp": "#include <vellora/IUpper.h>\n"}, False),
    ("an area outside companions includes the plug-in in angle brackets", {"host/upper/Upper.cpp": UPPER + "#include <documents/IDocument.h>\n"}, False),
    ("an angle-bracket include of ours names no file", {"host/upper/Upper.cpp": UPPER + "#include <vellora/IGone.h>\n"}, False),
    ("a lower area reaches an upper header by a relative path", {"host/lower/Lower.cpp": '#include "../upper/include/vellora/IUpper.h"\n'}, False),
    ("an area outside companions reaches the plug-in by a relative path", {"host/upper/Upper.cpp": UPPER + '#include "../../documents/include/documents/IDocument.h"\n'}, False),
    ("companions reach a private plug-in header by a relative path", {"host/companions/Companion.cpp": COMPANION + '#include "../../documents/DocumentPrivate.h"\n'}, False),
    ("companions reach a public plug-in header by a relative path", {"host/companions/Companion.cpp": COMPANION + '#include "../../documents/include/documents/IDocument.h"\n'}, True),
    ("a relative path leaves the host and the plug-in", {"host/upper/Upper.cpp": UPPER + '#include "../../app/Main.h"\n'}, False),
    ("a relative path names no file", {"host/upper/Upper.cpp": UPPER + '#include "../../documents/IGone.h"\n'}, False),
]


def make_tree(root, files):
    for rel, text in files.items():
        if text is None:
            continue
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    failures = 0
    for name, change, passes in CASES:
        files = dict(SOUND)
        files.update(change)
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        if (run.returncode == 0) != passes:
            failures += 1
            print(f"FAILED: {name}: exit {run.returncode}\n{run.stdout}{run.stderr}")
        else:
            print(f"ok: {name}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
