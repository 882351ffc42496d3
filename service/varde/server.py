"""HTTP(S) server of the stand-in market-data service, on loopback only."""

from __future__ import annotations

import hmac
import json
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from dataclasses import dataclass
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from typing import Any, Optional
from urllib.parse import parse_qsl, urlsplit

from . import registry
from . import resources as _resources  # noqa: F401  (registers the resources)
from .market import MarketData
from .universe import Universe

HOST = "127.0.0.1"
MAX_BODY = 1 << 20
_PATH = re.compile(r"/stock/(m00[1-4])/([a-z][a-z0-9_]*)")
_UNSET: Any = object()

MSG_AUTH = "인증에 실패했습니다. cust_id와 auth_key를 확인하세요."
MSG_METHOD = "POST 요청만 지원합니다."
MSG_BODY = "요청 본문을 읽을 수 없습니다."
MSG_INTERNAL = "서버 내부 오류입니다."


def _msg_path(path: str) -> str:
    return f"존재하지 않는 API 경로입니다: {path[:100]}"


@dataclass(frozen=True)
class RecordedRequest:
    """One request as received: its path and its form fields in body order."""

    method: str
    path: str
    fields: list[tuple[str, str]]


@dataclass
class _Fault:
    status: Optional[int]
    body: Optional[bytes]
    success: Any
    message: Any
    results: Any
    delay: Optional[float]
    remaining: int


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, service: "VardeService", port: int, ssl_context: Optional[ssl.SSLContext]):
        self.service = service
        self.ssl_context = ssl_context
        super().__init__((HOST, port), _Handler)

    def finish_request(self, request, client_address):
        # The TLS handshake runs here, in the connection's own thread.
        if self.ssl_context is not None:
            try:
                request = self.ssl_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        # A client going away mid-answer is not worth a traceback.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            super().handle_error(request, client_address)


class _Handler(BaseHTTPRequestHandler):
    server_version = "VardeStandIn/1.0"
    protocol_version = "HTTP/1.1"
    timeout = 30

    def do_POST(self):
        self.server.service._serve(self, "POST")

    def do_GET(self):
        self.server.service._serve(self, "GET")

    do_PUT = do_DELETE = do_PATCH = do_GET

    def log_message(self, format, *args):  # noqa: A002 - silence the access log
        pass


class VardeService:
    """Stand-in for the VARDE market-data service, for tests and development.

    Serves `/stock/<market code>/<resource>` on 127.0.0.1 from a daemon
    thread. Requests are form-encoded POSTs carrying `cust_id` and
    `auth_key`; answers are JSON objects with `success`, `message` and
    `results`.

    `universe.stocks[market]` and `universe.indices[market]` (market "유가증권"
    or "코스닥") list the generated instruments; `universe.splits` the stocks
    with a split. `requests` records every request received; `fault()` bends
    the next answers. With `tls=True` it serves HTTPS with a throwaway
    self-signed certificate, whose file is `cert_file` while it runs.
    """

    def __init__(self, cust_id: str, auth_key: str, seed: int = 7, tls: bool = False, port: int = 0):
        for name, value in (("cust_id", cust_id), ("auth_key", auth_key)):
            if not isinstance(value, str) or not value:
                raise ValueError(f"{name} must be a non-empty string")
        self.cust_id = cust_id
        self.auth_key = auth_key
        self.seed = seed
        self.tls = tls
        self.port = port
        self.data = MarketData(seed)
        self.requests: list[RecordedRequest] = []
        self.cert_file: Optional[str] = None
        self._faults: list[_Fault] = []
        self._lock = threading.Lock()
        self._server: Optional[_Server] = None
        self._thread: Optional[threading.Thread] = None
        self._tmpdir: Optional[str] = None

    def __repr__(self) -> str:
        # The credentials stay out of the representation.
        state = self.url if self._server else "stopped"
        return f"<VardeService seed={self.seed} {state}>"

    # ------------------------------------------------------------ lifecycle

    @property
    def universe(self) -> Universe:
        return self.data.universe

    @property
    def url(self) -> str:
        if self._server is None:
            raise RuntimeError("the service is not running")
        scheme = "https" if self.tls else "http"
        return f"{scheme}://{HOST}:{self._server.server_address[1]}"

    def start(self, port: Optional[int] = None) -> "VardeService":
        if self._server is not None:
            raise RuntimeError("the service is already running")
        context = self._make_tls_context() if self.tls else None
        try:
            self._server = _Server(self, self.port if port is None else port, context)
        except Exception:
            self._remove_tls_files()
            raise
        self._thread = threading.Thread(target=self._server.serve_forever, name="varde-service",
                                        daemon=True)
        self._thread.start()
        return self

    def stop(self) -> None:
        server, self._server = self._server, None
        if server is not None:
            server.shutdown()
            server.server_close()
        if self._thread is not None:
            self._thread.join()
            self._thread = None
        self._remove_tls_files()

    def __enter__(self) -> "VardeService":
        return self.start() if self._server is None else self

    def __exit__(self, *exc) -> None:
        self.stop()

    def _make_tls_context(self) -> ssl.SSLContext:
        self._tmpdir = tempfile.mkdtemp(prefix="varde-tls-")
        cert, key = Path(self._tmpdir, "cert.pem"), Path(self._tmpdir, "key.pem")
        try:
            subprocess.run(
                ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                 "-subj", f"/CN={HOST}", "-addext", f"subjectAltName=IP:{HOST}",
                 "-keyout", str(key), "-out", str(cert)],
                check=True, capture_output=True, timeout=60,
            )
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
        except (OSError, subprocess.SubprocessError) as exc:
            self._remove_tls_files()
            raise RuntimeError(f"cannot make a self-signed certificate with openssl: {exc}") from exc
        self.cert_file = str(cert)
        return context

    def _remove_tls_files(self) -> None:
        if self._tmpdir is not None:
            shutil.rmtree(self._tmpdir, ignore_errors=True)
            self._tmpdir = None
            self.cert_file = None

    # ------------------------------------------------------------ faults

    def fault(self, status: Optional[int] = None, body: Any = None, success: Any = _UNSET,
              message: Any = _UNSET, results: Any = _UNSET, delay: Optional[float] = None,
              times: int = 1) -> None:
        """Make the next `times` requests answer with a fault.

        - `status`: the HTTP status code (the body stays the normal JSON unless `body` is given);
        - `body`: a raw body (str or bytes, e.g. not JSON) sent in place of the JSON answer;
        - `success`: the value of `success`; when it is given without `message`, the answer
          has no `message` key at all;
        - `message`: the value of `message`;
        - `results`: the value of `results` (e.g. [] or None);
        - `delay`: seconds to wait before answering.
        Faults queue up: one registered while another is pending applies after it.
        """
        if not isinstance(times, int) or times < 1:
            raise ValueError("times must be a positive integer")
        if isinstance(body, str):
            body = body.encode("utf-8")
        with self._lock:
            self._faults.append(_Fault(status, body, success, message, results, delay, times))

    def clear_faults(self) -> None:
        with self._lock:
            self._faults.clear()

    def _next_fault(self) -> Optional[_Fault]:
        with self._lock:
            if not self._faults:
                return None
            fault = self._faults[0]
            fault.remaining -= 1
            if fault.remaining == 0:
                self._faults.pop(0)
            return fault

    # ------------------------------------------------------------ requests

    def _serve(self, handler: _Handler, method: str) -> None:
        path = urlsplit(handler.path).path
        fields: Optional[list[tuple[str, str]]] = []
        if method == "POST":
            fields = self._read_form(handler)
        with self._lock:
            self.requests.append(RecordedRequest(method, path, list(fields or [])))

        fault = self._next_fault()
        if fault is not None and fault.delay:
            time.sleep(fault.delay)

        status, answer = self._answer(method, path, fields)
        content_type = "application/json; charset=utf-8"
        body = None
        if fault is not None:
            if fault.status is not None:
                status = fault.status
            if fault.success is not _UNSET:
                answer["success"] = fault.success
                if fault.message is _UNSET:
                    answer.pop("message", None)
            if fault.message is not _UNSET:
                answer["message"] = fault.message
            if fault.results is not _UNSET:
                answer["results"] = fault.results
            if fault.body is not None:
                body, content_type = fault.body, "text/plain; charset=utf-8"
        if body is None:
            body = json.dumps(answer, ensure_ascii=False).encode("utf-8")

        handler.close_connection = True
        handler.send_response(status)
        handler.send_header("Content-Type", content_type)
        handler.send_header("Content-Length", str(len(body)))
        handler.send_header("Connection", "close")
        handler.end_headers()
        handler.wfile.write(body)

    @staticmethod
    def _read_form(handler: _Handler) -> Optional[list[tuple[str, str]]]:
        """The form fields of the body in order, or None when the body is unreadable."""
        try:
            length = int(handler.headers.get("Content-Length") or 0)
        except ValueError:
            return None
        if length < 0 or length > MAX_BODY:
            return None
        raw = handler.rfile.read(length) if length else b""
        try:
            return parse_qsl(raw.decode("utf-8"), keep_blank_values=True,
                             errors="strict")
        except (UnicodeDecodeError, ValueError):
            return None

    def _answer(self, method: str, path: str, fields: Optional[list[tuple[str, str]]]) -> tuple[int, dict]:
        if method != "POST":
            return 405, _failure(MSG_METHOD)
        if fields is None:
            return 400, _failure(MSG_BODY)
        form = dict(fields)
        cust_id, auth_key = form.pop("cust_id", ""), form.pop("auth_key", "")
        if not (hmac.compare_digest(cust_id.encode(), self.cust_id.encode())
                and hmac.compare_digest(auth_key.encode(), self.auth_key.encode())):
            return 200, _failure(MSG_AUTH)
        match = _PATH.fullmatch(path)
        fn = registry.find(*match.groups()) if match else None
        if fn is None:
            return 404, _failure(_msg_path(path))
        try:
            rows = fn(match.group(1), form, self.data)
        except registry.ServiceError as exc:
            return 200, _failure(str(exc))
        except Exception:
            traceback.print_exc()
            return 500, _failure(MSG_INTERNAL)
        return 200, {"success": True, "message": "", "results": rows}


def _failure(message: str) -> dict:
    return {"success": False, "message": message, "results": []}
