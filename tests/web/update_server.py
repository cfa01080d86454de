#!/usr/bin/env python3
"""A static web host for the update test: serves one build of the page, and
the next once told so, under one of three kinds of caching headers, as hosts
send them:

  last-modified  Last-Modified alone (the first build's a week old, the
                 second's from when it came), answering If-Modified-Since
  max-age        Cache-Control: max-age=600, with Last-Modified
  no-cache       Cache-Control: no-cache, with an ETag, answering If-None-Match

usage: update_server.py HEADERS DIR...
Prints "port N" once it listens on the loopback address and serves the
first DIR; each line "switch" on its standard input makes it serve the next
one, and it answers "switched".
"""
import email.utils
import hashlib
import http.server
import os
import sys
import threading
import time

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
}
WEEK_SECONDS = 7 * 24 * 3600


class Site:
    def __init__(self, headers, dirs):
        self.headers = headers
        self.dirs = dirs
        self.lock = threading.Lock()
        self.root = dirs[0]
        self.modified = int(time.time()) - WEEK_SECONDS

    def switch(self):
        with self.lock:
            self.root = self.dirs[min(self.dirs.index(self.root) + 1, len(self.dirs) - 1)]
            self.modified = int(time.time())

    def current(self):
        with self.lock:
            return self.root, self.modified


def handler_for(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.answer(with_body=True)

        def do_HEAD(self):
            self.answer(with_body=False)

        def answer(self, with_body):
            root, modified = site.current()
            name = self.path.split('?', 1)[0].lstrip('/') or 'index.html'
            path = os.path.join(root, name)
            if '/' in name or name.startswith('.') or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, 'rb') as file:
                body = file.read()
            etag = '"' + hashlib.sha256(body).hexdigest()[:32] + '"'
            if site.headers == 'no-cache':
                fresh = self.headers.get('If-None-Match') == etag
            else:
                since = self.headers.get('If-Modified-Since')
                try:
                    fresh = since is not None and email.utils.parsedate_to_datetime(since).timestamp() >= modified
                except (TypeError, ValueError):
                    fresh = False
            self.send_response(304 if fresh else 200)
            self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'))
            if site.headers == 'no-cache':
                self.send_header('Cache-Control', 'no-cache')
                self.send_header('ETag', etag)
            else:
                self.send_header('Last-Modified', email.utils.formatdate(modified, usegmt=True))
                if site.headers == 'max-age':
                    self.send_header('Cache-Control', 'max-age=600')
            if fresh:
                self.end_headers()
                return
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ('last-modified', 'max-age', 'no-cache'):
        sys.exit('usage: update_server.py last-modified|max-age|no-cache DIR...')
    site = Site(sys.argv[1], sys.argv[2:])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler_for(site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f'port {server.server_address[1]}', flush=True)
    for line in sys.stdin:
        if line.strip() == 'switch':
            site.switch()
            print('switched', flush=True)
    server.shutdown()


if __name__ == '__main__':
    main()
