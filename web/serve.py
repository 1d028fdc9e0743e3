#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 with Python's http.server, every
file with its type (.wasm as application/wasm, which the browser's streaming
compile insists on, whatever the machine's mime.types says)."""
import argparse
import errno
import functools
import http.server
import sys


PORT_TAKEN = 3


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html",
    }

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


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
