"""The quickstart's backtest chart as a real browser renders it: headless
Chromium loads the offline HTML, runs plotly's script, and the rendered page
must hold the five panels, their Korean titles and every trace.

.ci/run installs Debian's chromium and a Korean font (fonts-nanum); where no
browser could be installed the test is skipped and says so.
"""

import json
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[1]

PANEL_TITLES = ["가격", "잔고수량", "잔고가치", "실현손익", "총자산가치"]
TRACE_NAMES = ["가격", "매수", "매도", "잔고수량", "잔고가치", "실현손익", "총자산가치", "최고자산가치", "최종손익", ""]

# Appended to a copy of the chart: once plotly has drawn, writes the names of
# the traces of the drawn graph into the page, where --dump-dom shows them.
PROBE = """
<script>
window.addEventListener("load", function () {
  setTimeout(function () {
    var gd = document.querySelector(".js-plotly-plot");
    var out = document.createElement("pre");
    out.id = "rendered-traces";
    out.textContent = JSON.stringify(gd && gd._fullData ? gd._fullData.map(function (t) { return t.name; }) : null);
    document.body.appendChild(out);
  }, 500);
});
</script>
"""


@pytest.fixture(scope="module")
def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    pytest.skip("headless Chromium is not installed and could not be installed here "
                "(.ci/run installs Debian's chromium and fonts-nanum when it runs as root on Debian)")


@pytest.fixture(scope="module")
def chart_html(tmp_path_factory):
    path = tmp_path_factory.mktemp("chart") / "backtest.html"
    run = subprocess.run(
        [sys.executable, str(ROOT / "examples" / "quickstart.py"), "--chart", str(path)],
        capture_output=True, text=True, timeout=600,
    )
    assert run.returncode == 0, run.stderr[-3000:]
    assert path.is_file(), "the quickstart wrote no chart"
    return path


def render(browser, html: pathlib.Path, tmp_path) -> str:
    page = tmp_path / "page.html"
    page.write_text(html.read_text(encoding="utf-8").replace("</body>", PROBE + "</body>"), encoding="utf-8")
    run = subprocess.run(
        [browser, "--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={tmp_path / 'profile'}",
         "--virtual-time-budget=15000", "--dump-dom", page.as_uri()],
        capture_output=True, text=True, timeout=180,
    )
    assert run.returncode == 0, run.stderr[-3000:]
    return run.stdout


def test_chart_renders_its_panels_titles_and_traces(browser, chart_html, tmp_path):
    html = chart_html.read_text(encoding="utf-8")
    assert "<script src=" not in html  # plotly's script is inside: the page works offline
    dom = render(browser, chart_html, tmp_path)

    # Every trace sits on the shared bottom x axis, one subplot per panel.
    assert re.findall(r'class="subplot (x5y\d?)"', dom) == ["x5y", "x5y2", "x5y3", "x5y4", "x5y5"]
    titles = re.findall(r'<text class="annotation-text"[^>]*>([^<]*)</text>', dom)
    assert titles == PANEL_TITLES
    assert re.search(r'<text class="gtitle"[^>]*>백테스트 결과: 005930, ', dom)

    names = re.search(r'<pre id="rendered-traces">([^<]*)</pre>', dom)
    assert names, "plotly did not draw the chart"
    assert json.loads(names.group(1)) == TRACE_NAMES
    drawn = re.findall(r'class="trace (scatter|bars)', dom)
    assert sorted(drawn) == ["bars"] * 2 + ["scatter"] * 8

    # The marks' captions are drawn as text.
    texts = re.findall(r"<text[^>]*>([^<]*)</text>", dom)
    assert any(t.startswith("최고자산가치: ") for t in texts)
    assert any(t.startswith("MDD: ") for t in texts)
    assert any(t.startswith(("최종수익: ", "최종손실: ")) for t in texts)
