"""Run the stand-in service in the foreground: python -m service.varde --help"""

from __future__ import annotations

import argparse
import os
import signal
import sys
import threading

from .server import VardeService


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m service.varde",
        description="Serve the stand-in VARDE market-data service on 127.0.0.1.",
        epilog="The credentials may also come from the environment variables "
               "VARDE_CUST_ID and VARDE_AUTH_KEY.",
    )
    parser.add_argument("--port", type=int, default=8000, help="port to bind (0: any free port)")
    parser.add_argument("--cust-id", default=os.environ.get("VARDE_CUST_ID"),
                        help="customer id the service accepts")
    parser.add_argument("--auth-key", default=os.environ.get("VARDE_AUTH_KEY"),
                        help="access key the service accepts")
    parser.add_argument("--seed", type=int, default=7, help="seed of the generated market data")
    parser.add_argument("--tls", action="store_true", help="serve HTTPS with a throwaway self-signed certificate")
    args = parser.parse_args(argv)
    if not args.cust_id or not args.auth_key:
        parser.error("credentials missing: give --cust-id and --auth-key "
                     "(or set VARDE_CUST_ID and VARDE_AUTH_KEY)")
    if not 0 <= args.port <= 65535:
        parser.error("--port must be between 0 and 65535")

    service = VardeService(args.cust_id, args.auth_key, seed=args.seed, tls=args.tls, port=args.port)
    try:
        service.start()
    except OSError as exc:
        print(f"cannot listen on port {args.port}: {exc}", file=sys.stderr)
        return 1
    print(service.url, flush=True)
    if service.cert_file:
        print(f"certificate: {service.cert_file}", flush=True)
    # Stop cleanly (and drop the throwaway certificate) on Ctrl-C or SIGTERM.
    stopped = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopped.set())
    try:
        stopped.wait()
    except KeyboardInterrupt:
        pass
    finally:
        service.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
