"""Call overhead of a compiled lumora function against a plain Python function
with the same signature doing the same work.

`call_api` is timed with its collaborators (get_api, urljoin, post, pd) swapped
for trivial stand-ins through its module globals, and the Python twin below
runs the same steps through its own globals, so what is compared is argument
binding, the entry tests, the global lookups and the body's interpreter calls,
not the network or pandas. Prints one ratio (compiled / Python) per call shape
from one run.

    .venv/bin/python bench/call_overhead.py
"""

import timeit
import types
from urllib.parse import urlsplit

import lumora.data._core_ as core


class Frame:
    empty = False


FRAME = Frame()
ANSWER = {"success": True, "message": None, "results": [{"F16013": "005930"}]}


class Response:
    def json(self):
        return ANSWER


RESPONSE = Response()
STANDINS = {
    "get_api": lambda: ("cust", "key"),
    "urljoin": lambda base, url: base + url,
    "post": lambda url, data, verify=True: RESPONSE,
    "pd": types.SimpleNamespace(DataFrame=lambda results: FRAME),
    "API_URL": "https://api.example",
}


def py_call_api(url, payload={}, column_info=None, sort_key=None, ascending=True,
                preprocessing_1=None, preprocessing_2=None):
    if type(url) is not str:
        raise TypeError("url")
    if type(payload) is not dict:
        raise TypeError("payload")
    if column_info is not None and type(column_info) is not list:
        raise TypeError("column_info")
    cust_id, auth_key = get_api()  # noqa: F821 - module globals, as in the compiled one
    data = {"cust_id": cust_id, "auth_key": auth_key}
    data.update(payload)
    address = urljoin(API_URL, url)  # noqa: F821
    want, got = urlsplit(API_URL), urlsplit(address)  # noqa: F821 - the same host check as the compiled one
    if want.scheme.lower() != got.scheme.lower() or want.netloc.lower() != got.netloc.lower():
        raise ValueError("url")
    response = post(address, data, verify=True)  # noqa: F821
    answer = response.json()
    if not answer["success"]:
        raise Exception(answer.get("message"))
    df = pd.DataFrame(answer["results"])  # noqa: F821
    if df.empty:
        raise ValueError("데이터 없음")
    return df


def main():
    for name, value in STANDINS.items():
        setattr(core, name, value)
        globals()[name] = value
    calls = {
        "positional": (("/stock/m001/hist_info", {"jcode": "005930"}), {}),
        "keywords": (("/stock/m001/hist_info",), {"payload": {"jcode": "005930"}, "sort_key": "DATE"}),
    }
    print(f"{'call':<12}{'compiled ns':>14}{'python ns':>12}{'ratio':>8}")
    for label, (args, kwargs) in calls.items():
        assert core.call_api(*args, **kwargs) is FRAME and py_call_api(*args, **kwargs) is FRAME
        times = {}
        for name, fn in (("compiled", core.call_api), ("python", py_call_api)):
            n = 100_000
            times[name] = min(timeit.repeat(lambda: fn(*args, **kwargs), number=n, repeat=5)) / n * 1e9
        print(f"{label:<12}{times['compiled']:>14.0f}{times['python']:>12.0f}"
              f"{times['compiled'] / times['python']:>8.2f}")


if __name__ == "__main__":
    main()
