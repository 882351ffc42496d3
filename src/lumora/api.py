"""VARDE API 접속 설정 (configuration of the VARDE market-data service).

Credentials, in this order of precedence:

1. the pair given to ``set_api(cust_id, auth_key)`` in this process;
2. the environment variables ``LUMORA_CUST_ID`` and ``LUMORA_AUTH_KEY``.

The service address is ``DEFAULT_API_URL`` unless the environment variable
``LUMORA_API_URL`` names another one: scheme and host (and port) only, HTTPS
required except on the loopback interface.

##### 예제 코드
>>> from lumora.api import set_api
>>> set_api("고객 ID", "인증키")

The credentials are never logged, printed or shown in a representation.
"""

from __future__ import annotations

import ipaddress
import os
from typing import Optional, Tuple
from urllib.parse import urlsplit

__all__ = ["DEFAULT_API_URL", "set_api", "get_api", "get_api_url"]

DEFAULT_API_URL = "https://api.varde.example"

ENV_CUST_ID = "LUMORA_CUST_ID"
ENV_AUTH_KEY = "LUMORA_AUTH_KEY"
ENV_API_URL = "LUMORA_API_URL"

# The pair stored by set_api, or None.
_credentials: Optional[Tuple[str, str]] = None


def set_api(cust_id: str, auth_key: str) -> None:
    """VARDE API 고객 ID와 인증키를 설정하는 함수 (store the credentials for this process).

    :param str cust_id: 고객 ID (customer id)
    :param str auth_key: 인증키 (access key)
    """
    global _credentials
    for name, value in (("cust_id", cust_id), ("auth_key", auth_key)):
        # The value itself stays out of the message.
        if not isinstance(value, str):
            raise TypeError(f"{name}는 문자열이어야 합니다 ({name} must be a str, got {type(value).__name__})")
        if not value.strip():
            raise ValueError(f"{name}가 비어 있습니다 ({name} must not be empty)")
    _credentials = (cust_id, auth_key)


def get_api() -> Tuple[str, str]:
    """VARDE API 고객 ID와 인증키를 반환하는 함수 (the credentials, as (cust_id, auth_key)).

    Taken from ``set_api`` if it was called, else from the environment
    variables ``LUMORA_CUST_ID`` and ``LUMORA_AUTH_KEY``.

    :raises RuntimeError: when neither source gives both values.
    """
    if _credentials is not None:
        return _credentials
    cust_id = os.environ.get(ENV_CUST_ID, "")
    auth_key = os.environ.get(ENV_AUTH_KEY, "")
    if cust_id and auth_key:
        return cust_id, auth_key
    missing = [name for name, value in ((ENV_CUST_ID, cust_id), (ENV_AUTH_KEY, auth_key)) if not value]
    raise RuntimeError(
        "VARDE API 인증 정보가 설정되지 않았습니다. "
        "lumora.api.set_api(cust_id, auth_key)를 호출하거나 환경변수 "
        f"{ENV_CUST_ID}, {ENV_AUTH_KEY}를 설정하세요. "
        "(VARDE API credentials are not configured: call lumora.api.set_api(cust_id, auth_key) "
        f"or set the environment variables {ENV_CUST_ID} and {ENV_AUTH_KEY}; "
        f"missing: {', '.join(missing)})"
    )


def get_api_url() -> str:
    """VARDE API 서비스 주소를 반환하는 함수 (the service's base address).

    ``LUMORA_API_URL`` when it is set and not empty, else ``DEFAULT_API_URL``.
    The address is a scheme and a host with an optional port, with no path,
    query or fragment; one trailing "/" is dropped. HTTPS is required, except
    for a loopback host (127.0.0.0/8, ``localhost``, ``::1``), where plain
    HTTP is allowed too.

    :raises ValueError: when ``LUMORA_API_URL`` is not such an address.
    """
    value = os.environ.get(ENV_API_URL, "")
    if not value:
        return DEFAULT_API_URL
    return _check_api_url(value)


def _is_loopback(host: str) -> bool:
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def _bad_url(reason: str) -> ValueError:
    # The value is not repeated: a mistyped address may carry a secret.
    return ValueError(
        f"{ENV_API_URL} 값이 올바르지 않습니다: {reason} "
        f"({ENV_API_URL} must look like https://host[:port]; http is allowed only for loopback hosts)"
    )


def _check_api_url(value: str) -> str:
    url = value[:-1] if value.endswith("/") else value
    if any(ch.isspace() for ch in url) or "?" in url or "#" in url:
        raise _bad_url("공백, 쿼리, 프래그먼트는 허용되지 않음 (no blanks, query or fragment)")
    try:
        parts = urlsplit(url)
        host = parts.hostname
        parts.port  # noqa: B018 - raises ValueError for a bad port
    except ValueError:
        raise _bad_url("주소를 해석할 수 없음 (cannot parse the address)") from None
    scheme = parts.scheme.lower()
    if scheme not in ("https", "http"):
        raise _bad_url("https 주소여야 함 (the scheme must be https)")
    if "@" in parts.netloc:
        raise _bad_url("주소에 사용자 정보를 넣을 수 없음 (no user info in the address)")
    if not host:
        raise _bad_url("호스트가 없음 (no host)")
    if parts.path:
        raise _bad_url("경로를 붙일 수 없음 (no path)")
    if scheme == "http" and not _is_loopback(host):
        raise _bad_url("http는 루프백 주소에서만 허용됨 (http only for loopback hosts)")
    return url
