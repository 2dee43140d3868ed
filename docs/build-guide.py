#!/usr/bin/python3
"""Turns the user guide's Markdown pages into HTML pages for the desktop's browser.

usage: build-guide.py SOURCE_DIR OUTPUT_DIR

Every page gets the same frame (style sheet, a link back to the contents, the
previous and next page), links between pages point to the HTML pages, and the
pictures are copied beside them. The build fails when a link names a page or an
anchor that does not exist, or a picture is missing: F1 in the programs opens
these anchors, so a broken one would leave the user on the wrong page.

Uses python3-markdown (Debian package) with its standard extensions only.
"""
import html
import os
import re
import shutil
import sys
import tempfile

import markdown

# Reading order of the pages; the contents page comes first.
PAGES = [
    "index",
    "getting-started",
    "main-window",
    "editors",
    "editors-sites",
    "editors-soil",
    "editors-crops",
    "editors-substances",
    "editors-schemes",
    "output",
    "runs-wizard",
    "copy-archive-upgrade",
    "ganda",
    "substance-editor",
    "scripting",
    "installing",
]

FRAME = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} - Kalda-VELDA user guide</title>
<link rel="stylesheet" href="guide.css">
</head>
<body>
<nav class="top">{nav}</nav>
<main>
{body}
</main>
<nav class="bottom">{nav}</nav>
</body>
</html>
"""

LINK = re.compile(r'href="([^":#]*)(#[^"]*)?"')
IMAGE = re.compile(r'<img[^>]*\ssrc="([^"]+)"')
ID = re.compile(r'\sid="([^"]+)"')
TITLE = re.compile(r"<h1[^>]*>(.*?)</h1>", re.S)


def convert(text):
    md = markdown.Markdown(extensions=["tables", "fenced_code", "attr_list", "toc", "sane_lists"],
                           extension_configs={"toc": {"permalink": False}})
    return md.convert(text)


def page_links(body):
    """Rewrites links to .md pages into links to .html pages."""
    def repl(match):
        target, anchor = match.group(1), match.group(2) or ""
        if target.endswith(".md"):
            target = target[:-3] + ".html"
        return 'href="{}{}"'.format(target, anchor)
    return LINK.sub(repl, body)


def navigation(index):
    parts = ['<a href="index.html">Contents</a>']
    if index > 0:
        parts.append('<a href="{}.html" rel="prev">Previous</a>'.format(PAGES[index - 1]))
    if index + 1 < len(PAGES):
        parts.append('<a href="{}.html" rel="next">Next</a>'.format(PAGES[index + 1]))
    return " | ".join(parts)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, output = argv[1], argv[2]
    missing = [p for p in PAGES if not os.path.isfile(os.path.join(source, p + ".md"))]
    extra = sorted(f[:-3] for f in os.listdir(source) if f.endswith(".md") and f[:-3] not in PAGES
                   and f != "README.md")
    errors = ["page {}.md is missing".format(p) for p in missing]
    errors += ["page {}.md is not in the reading order".format(p) for p in extra]
    if errors:
        sys.stderr.write("\n".join(errors) + "\n")
        return 1

    bodies, anchors = {}, {}
    for i, page in enumerate(PAGES):
        with open(os.path.join(source, page + ".md"), encoding="utf-8") as f:
            body = page_links(convert(f.read()))
        bodies[page] = body
        anchors[page + ".html"] = set(ID.findall(body))

    images = set()
    for page, body in bodies.items():
        for match in LINK.finditer(body):
            target, anchor = match.group(1), (match.group(2) or "#")[1:]
            if re.match(r"^[a-z]+:", target):
                continue
            name = target or page + ".html"
            if name not in anchors:
                errors.append("{}.md links to {}, which is not a page of the guide".format(page, name))
            elif anchor and anchor not in anchors[name]:
                errors.append("{}.md links to {}#{}, an anchor that does not exist".format(page, name, anchor))
        for src in IMAGE.findall(body):
            if not os.path.isfile(os.path.join(source, src)):
                errors.append("{}.md shows {}, which does not exist".format(page, src))
            images.add(src)
    if errors:
        sys.stderr.write("\n".join(errors) + "\n")
        return 1

    # Written beside the output and renamed at the end: a failed or interrupted
    # build never leaves half a guide where the programs look for it.
    parent = os.path.dirname(os.path.abspath(output))
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".guide-", dir=parent)
    try:
        for i, page in enumerate(PAGES):
            match = TITLE.search(bodies[page])
            title = re.sub(r"<[^>]+>", "", match.group(1)) if match else page
            nav = navigation(i)
            with open(os.path.join(work, page + ".html"), "w", encoding="utf-8") as f:
                f.write(FRAME.format(title=html.escape(html.unescape(title), quote=False), nav=nav,
                                     body=bodies[page]))
        shutil.copyfile(os.path.join(source, "guide.css"), os.path.join(work, "guide.css"))
        for src in sorted(images):
            os.makedirs(os.path.join(work, os.path.dirname(src)), exist_ok=True)
            shutil.copyfile(os.path.join(source, src), os.path.join(work, src))
        old = output + ".old"
        if os.path.isdir(output):
            shutil.rmtree(old, ignore_errors=True)
            os.rename(output, old)
        os.rename(work, output)
        shutil.rmtree(old, ignore_errors=True)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
