#!/usr/bin/env python3
"""Serves a directory on the loopback address, as a CI server would show
report pages: every HTML page under a content policy that forbids inline
style and script (style-src 'self', no script at all), except the pages
named in --open, which the checks use to measure the others.

    csp_server.py DIRECTORY PORT_FILE [--open NAME ...]

Writes the port it listens on into PORT_FILE and logs one line per request
on standard error. Stops after --seconds (default 300), whatever happens.
"""
import argparse
import functools
import http.server
import os
import threading

POLICY = ("default-src 'none'; style-src 'self'; img-src 'self'; script-src 'none'; "
          "base-uri 'none'; form-action 'none'")


class Handler(http.server.SimpleHTTPRequestHandler):
    open_pages = set()

    def end_headers(self):
        name = self.path.split("?")[0].rsplit("/", 1)[-1]
        if name not in self.open_pages:
            self.send_header("Content-Security-Policy", POLICY)
        super().end_headers()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("port_file")
    parser.add_argument("--open", nargs="*", default=[])
    parser.add_argument("--seconds", type=float, default=300)
    args = parser.parse_args()
    Handler.open_pages = set(args.open)
    handler = functools.partial(Handler, directory=args.directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Timer(args.seconds, server.shutdown).start()
    with open(args.port_file + ".part", "w") as file:
        file.write(str(server.server_address[1]))
    os.replace(args.port_file + ".part", args.port_file)
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    main()
