#!/usr/bin/env python3
"""Turns a native save (the SQLite store, for example the simulator's save.db) into the page's
records, {"strings": {...}, "ints": {...}}, as web/tests/screens.mjs and figures.mjs load them.
  python3 scripts/save_records.py sim-report/save.db > save.json
"""
import json
import sqlite3
import sys

if len(sys.argv) != 2:
    sys.exit("usage: save_records.py SAVE.db")
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
records = {"strings": {}, "ints": {}}
for key, text, integer in db.execute("select key, text, integer from preferences order by key"):
    if text is not None:
        records["strings"][key] = text
    else:
        records["ints"][key] = integer
json.dump(records, sys.stdout)
