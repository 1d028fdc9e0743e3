#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 with Python's http.server, every
file with its type (.wasm as application/wasm, which the browser's streaming
compile insists on, whatever the machine's mime.types says), and compressed
where the build left FILE.br or FILE.gz beside FILE and the browser takes
that encoding."""
import argparse
import email.utils
import errno
import functools
import http
import http.server
import os
import sys


PORT_TAKEN = 3
# The encodings of the precompressed files, the smallest first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (a q of 0 refuses one)."""
    taken = set()
    for item in (header or "").split(","):
        name, _, parameters = item.strip().partition(";")
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html",
    }

    has_variants = False

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def end_headers(self):
        # A file with compressed forms differs by what the browser takes,
        # which a cache between must know.
        if self.has_variants:
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        self.has_variants = False
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].split("#", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        variants = [(name, path + suffix) for name, suffix in ENCODINGS if os.path.isfile(path + suffix)]
        self.has_variants = bool(variants)
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen = next(((name, variant) for name, variant in variants if name in taken), None)
        if not chosen:
            return super().send_head()
        encoding, variant = chosen
        try:
            file = open(variant, "rb")
        except OSError:
            return super().send_head()
        try:
            status = os.fstat(file.fileno())
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(status.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
            self.end_headers()
            return file
        except BaseException:
            file.close()
            raise


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("directory")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=options.directory)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        print(f"serve: cannot listen on 127.0.0.1:{options.port}: {error.strerror}", file=sys.stderr)
        # A port in use has its own status, so that a caller can say how to choose another.
        sys.exit(PORT_TAKEN if error.errno == errno.EADDRINUSE else 1)
    server.quiet = options.quiet
    print(f"serving {options.directory} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
