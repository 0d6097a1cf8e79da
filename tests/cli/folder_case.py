"""The fixture the command-line checks share: a folder of its own for each test, removed after
it, and files written into it."""
import json
import os
import shutil
import tempfile
import unittest


class FolderCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        """Bytes as they are, a text in UTF-8, anything else as JSON; gives the file's path."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        elif not isinstance(data, bytes):
            data = json.dumps(data).encode()
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def write_layout(self, doc, name="in.qxf"):
        """A layout file of the document, its texts in UTF-8 as our writer keeps them."""
        return self.write(name, json.dumps(doc, ensure_ascii=False))
