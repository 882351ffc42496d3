// The chart and the performance statistics of a finished backtest result table
// (lumora.analysis.stock.backtest.dastrel).
//
// Both only read the table. First and last rows are always taken by position,
// so a slice of a result table gives the same figures and the same chart as the
// same rows renumbered from 0.
#include "dastrel_report.hpp"

#include "lumora_rt/doc.hpp"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace lm::dastrel {

namespace {

using namespace pybind11::literals;

// --- interpreter arithmetic on Python objects --------------------------------

py::object checked(PyObject* r) {
    // The C API returns a new reference, or null with a Python error set. The reference is stolen
    // and the error is rethrown as error_already_set.
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}
// These use Python's own operators, so ints never overflow and numpy and pandas operands keep
// their element-wise meaning.
py::object add(py::handle a, py::handle b) { return checked(PyNumber_Add(a.ptr(), b.ptr())); }
py::object sub(py::handle a, py::handle b) { return checked(PyNumber_Subtract(a.ptr(), b.ptr())); }
py::object mul(py::handle a, py::handle b) { return checked(PyNumber_Multiply(a.ptr(), b.ptr())); }
py::object div(py::handle a, py::handle b) { return checked(PyNumber_TrueDivide(a.ptr(), b.ptr())); }
py::object neg(py::handle a) { return checked(PyNumber_Negative(a.ptr())); }
// `a <op> b` as an object (element-wise on a Series: a boolean mask).
py::object compare(py::handle a, py::handle b, int op) { return checked(PyObject_RichCompare(a.ptr(), b.ptr(), op)); }
// `a <op> b` taken by its truth value.
bool test(py::handle a, py::handle b, int op) { return truthy(compare(a, b, op)); }
// `format(value, spec)`
py::str format(py::handle value, const char* spec) {
    // PyObject_Format returns a str, which the borrowed wrapper then holds.
    return py::reinterpret_borrow<py::str>(checked(PyObject_Format(value.ptr(), py::str(spec).ptr())));
}
// `obj[key]`
py::object item(py::handle obj, py::handle key) { return checked(PyObject_GetItem(obj.ptr(), key.ptr())); }
// Column lookup by name; a missing column raises KeyError from pandas.
py::object col(py::handle df, const char* name) { return item(df, py::str(name)); }
// `series.iloc[pos]`
py::object at(py::handle series, Py_ssize_t pos) { return item(series.attr("iloc"), py::int_(pos)); }
// The text form of a value: the value itself when it is a str, else str() of it.
py::str text_of(py::handle v) { return py::str(v); }
// The text form of the first SYMBOL, by position.
py::str first_symbol(py::handle df) { return text_of(at(df.attr("SYMBOL"), 0)); }

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

// --- backtest_stats_stock_daily ----------------------------------------------

struct Figure {
    // Key of the statistic in the returned Series.
    const char* key;
    const char* meaning;  // the docstring's line
};

// Keys of the statistics in result order, with their docstring lines.
const std::vector<Figure> kFigures = {
    {"START_DATE", "시작일"},
    {"END_DATE", "종료일"},
    {"DAYS", "거래일 수"},
    {"START_PRICE", "시작일 가격"},
    {"END_PRICE", "종료일 가격"},
    {"BENCHMARK_RETURN", "벤치마크 수익률(기간 중 주가 등락률)"},
    {"INIT_CASH", "초기 현금"},
    {"START_VALUE", "시작 자산가치"},
    {"END_VALUE", "최종 자산가치"},
    {"MAX_VALUE", "최고 자산가치"},
    {"MAX_VALUE_DATE", "최고 자산가치 일자"},
    {"MIN_VALUE", "최저 자산가치"},
    {"MIN_VALUE_DATE", "최저 자산가치 일자"},
    {"PROFIT", "최종 손익"},
    {"TOTAL_RETURN", "총 수익률"},
    {"ANNUALIZED_RETURN", "연환산 수익률"},
    {"VOLATILITY", "연환산 변동성"},
    {"SHARPE_RATIO", "샤프 지수(무위험 수익률 미반영)"},
    {"TOTAL_FEE", "총 수수료"},
    {"TOTAL_TRADE_TAX", "총 거래세"},
    {"TOTAL_SLIPPAGE", "총 슬리피지 비용"},
    {"TOTAL_COST", "총 거래비용(수수료 + 거래세 + 슬리피지)"},
    {"WINNING_TRADE_COUNT", "수익 매도 횟수"},
    {"LOSING_TRADE_COUNT", "손실 매도 횟수(실현손익 0 포함)"},
    {"WIN_RATE", "승률"},
    {"WINNING_PL_SUM", "수익 매도 실현손익 합계"},
    {"LOSING_PL_SUM", "손실 매도 실현손익 합계"},
    {"WINNING_PL_AVG", "수익 매도 평균 실현손익"},
    {"LOSING_PL_AVG", "손실 매도 평균 실현손익"},
    {"MAXDRAWDOWN", "최대 낙폭(MDD, 금액)"},
    {"MAXDRAWDOWN_DATE", "최대 낙폭 일자"},
};

struct Doc : DocBuilder<Doc> {
    using DocBuilder::DocBuilder;
};

// The figure lines are generated from kFigures, so the docstring lists the keys in result order.
const char* stats_doc() {
    Doc d("백테스트의 성능 평가를 위한 함수");
    d.line(":param pd.DataFrame df_result: 백테스트 결과 데이터프레임")
        .line(":param int days_in_year: 1년의 거래일 수, 디폴트는 252")
        .line(":return pd.Series: 백테스트의 성능 평가 결과를 담은 Pandas 시리즈(Series)")
        .line()
        .line("성능평가 항목은 다음과 같습니다.")
        .line();
    for (auto& f : kFigures) d.line(std::string("- ") + f.key + " : " + f.meaning);
    return d.line().done();
}

// `date.loc[label()]`, or the empty text when any of it raises.
template <class Label>
py::object date_at(py::handle df, Label label) {
    // Any Python error, for example idxmax on an empty or all-NaN column or a label the index
    // lacks, gives the empty text.
    try {
        py::object date = col(df, "DATE");
        return item(date.attr("loc"), label());
    } catch (py::error_already_set&) {
        return py::str("");
    }
}

// a[0] is the result table and a[1] is days_in_year, as declared in stats_def().
py::object stats_body(const Args& a) {
    py::handle df = a[0];
    py::handle days_in_year = a[1];

    // A df without a length raises here, before any column is read.
    if (PyObject_Length(df.ptr()) < 0) throw py::error_already_set();
    // A table whose first SYMBOL is "TOTAL" is an aggregate, and the per-sale figures are left out
    // of it.
    const bool total = first_symbol(df).equal(py::str("TOTAL"));

    py::object result = a.global("OrderedDict")();
    auto put = [&](const char* key, py::handle value) { set_item(result, key, value); };
    auto get = [&](const char* key) { return item(result, py::str(key)); };
    // The first and last values are taken by position with iloc, not by label.
    auto first = [&](const char* c) { return at(col(df, c), 0); };
    auto last = [&](const char* c) { return at(col(df, c), -1); };
    auto sum = [&](py::handle frame, const char* c) { return col(frame, c).attr("sum")(); };

    put("START_DATE", first("DATE"));
    put("END_DATE", last("DATE"));
    put("DAYS", py::int_(py::len(col(df, "DATE"))));
    put("START_PRICE", first("PRICE"));
    put("END_PRICE", last("PRICE"));
    // A return that cannot be computed is unknown, not zero.
    try {
        py::object start = get("START_PRICE");
        // When the price arithmetic raises, the benchmark return becomes NaN.
        put("BENCHMARK_RETURN", div(sub(get("END_PRICE"), start), start));
    } catch (py::error_already_set&) {
        put("BENCHMARK_RETURN", py::float_(nan()));
    }

    // The first row's cash minus its cashflow is the cash before the first trade. A CASH of
    // 9899700 after a CASHFLOW of -100300 gives 10000000.
    put("INIT_CASH", sub(first("CASH"), first("CASHFLOW")));
    // Without starting cash the return is measured against the largest single outflow.
    py::object base;
    if (get("INIT_CASH").equal(py::int_(0))) {
        // The base is the negated minimum of the negative cashflows. Cashflows [-100, -300, 50]
        // give a base of 300.
        py::object outflows = item(df, compare(col(df, "CASHFLOW"), py::int_(0), Py_LT));
        base = neg(col(outflows, "CASHFLOW").attr("min")());
    } else {
        base = get("INIT_CASH");
    }

    // The first row's profit is taken off its total value, giving the value before the first day's
    // change.
    put("START_VALUE", sub(first("TOTAL_VALUE"), first("PROFIT")));
    put("END_VALUE", last("TOTAL_VALUE"));
    put("MAX_VALUE", col(df, "TOTAL_VALUE").attr("max")());
    // idxmax returns an index label, which is looked up with loc; date_at gives the empty text if
    // it fails.
    put("MAX_VALUE_DATE", date_at(df, [&] { return col(df, "TOTAL_VALUE").attr("idxmax")(); }));
    put("MIN_VALUE", col(df, "TOTAL_VALUE").attr("min")());
    put("MIN_VALUE_DATE", date_at(df, [&] { return col(df, "TOTAL_VALUE").attr("idxmin")(); }));

    py::object profit = last("PROFIT");
    put("PROFIT", profit);
    put("TOTAL_RETURN", div(profit, base));
    // Annualised linearly: a total return of 0.1 over 126 rows at 252 days a year gives 0.2.
    put("ANNUALIZED_RETURN", div(mul(get("TOTAL_RETURN"), days_in_year), get("DAYS")));

    py::object np = a.global("np");
    py::object inf = np.attr("inf");
    // pct_change gives NaN on the first row and ±inf after a zero value. Both are turned into NaN
    // and dropped before the deviation is taken.
    py::object returns = col(df, "TOTAL_VALUE").attr("pct_change")();
    py::list infinite;
    infinite.append(inf);
    infinite.append(neg(inf));
    returns.attr("replace")(infinite, np.attr("nan"), "inplace"_a = true);
    returns.attr("dropna")("inplace"_a = true);
    // The sample standard deviation of the daily returns, scaled by the square root of
    // days_in_year.
    put("VOLATILITY", mul(returns.attr("std")("ddof"_a = 1), np.attr("sqrt")(days_in_year)));
    put("SHARPE_RATIO", div(get("ANNUALIZED_RETURN"), get("VOLATILITY")));

    put("TOTAL_FEE", sum(df, "FEE"));
    put("TOTAL_TRADE_TAX", sum(df, "TRADE_TAX"));
    put("TOTAL_SLIPPAGE", sum(df, "SLIPPAGE"));
    // Slippage is added to fee and tax, so the total cost includes the price given up to slippage.
    put("TOTAL_COST", add(add(get("TOTAL_FEE"), get("TOTAL_TRADE_TAX")), get("TOTAL_SLIPPAGE")));

    // A sale is a row that sold shares; one that breaks even counts as a loss.
    py::object sales = item(df, compare(col(df, "QTY"), py::int_(0), Py_LT));
    // A sale with zero realised profit falls into losses, not wins.
    py::object wins = item(sales, compare(col(sales, "REAL_PROFIT"), py::int_(0), Py_GT));
    py::object losses = item(sales, compare(col(sales, "REAL_PROFIT"), py::int_(0), Py_LE));
    if (!total) {
        put("WINNING_TRADE_COUNT", py::int_(py::len(wins)));
        put("LOSING_TRADE_COUNT", py::int_(py::len(losses)));
        py::object trades = add(get("WINNING_TRADE_COUNT"), get("LOSING_TRADE_COUNT"));
        // With no sales, the win rate is 0 rather than a division by zero.
        if (test(trades, py::int_(0), Py_GT))
            put("WIN_RATE", div(get("WINNING_TRADE_COUNT"), trades));
        else
            put("WIN_RATE", py::int_(0));
        put("WINNING_PL_SUM", sum(wins, "REAL_PROFIT"));
        put("LOSING_PL_SUM", sum(losses, "REAL_PROFIT"));
        // The mean of an empty selection comes out as NaN from pandas.
        put("WINNING_PL_AVG", col(wins, "REAL_PROFIT").attr("mean")());
        put("LOSING_PL_AVG", col(losses, "REAL_PROFIT").attr("mean")());
    }

    // The drawdown is recomputed from HIGHWATERMARK and TOTAL_VALUE rather than read from the
    // DRAWDOWN column.
    py::object drawdown = sub(col(df, "HIGHWATERMARK"), col(df, "TOTAL_VALUE"));
    // The largest drawdown is negated, so a drawdown of 500 is reported as -500.
    put("MAXDRAWDOWN", neg(drawdown.attr("max")()));
    put("MAXDRAWDOWN_DATE", date_at(df, [&] { return drawdown.attr("idxmax")(); }));

    // The Series keeps the OrderedDict's insertion order, which matches kFigures.
    return a.global("pd").attr("Series")(result);
}


// --- backtest_plot_stock_daily -----------------------------------------------

const char* const kRed = "#DC143C";    // buys, gains, the high-water mark, the highest value
// These colours mark, in order, sells and losses, then the price, position and value lines.
const char* const kBlue = "#00008B";   // sells, losses, the drawdown
const char* const kBlack = "#000000";  // price, position and value lines

// The plot's docstring, assigned in plot_def().
const char* const kPlotDoc =
    "백테스트 결과를 챠트로 시각화하는 함수\n"
    "\n"
    "    :param pd.DataFrame df_result: 백테스트 결과 데이터프레임\n"
    "    :param Optional[str] title: 챠트 제목, 디폴트는 None (None이면 \"백테스트 결과: 종목코드, 시작일~종료일\")\n"
    "    :param Optional[int] height: 챠트 높이(픽셀), 디폴트는 to 800\n"
    "    :param Optional[int] width: 챠트 폭(픽셀), 디폴트는 None\n"
    "    :return go.Figure: 챠트 객체\n"
    "    ";

// The panels of the two layouts: five for one stock, three for an aggregated table.
struct Panels {
    // The number of subplot rows stacked in one column.
    int rows;
    std::vector<double> heights;
    std::vector<const char*> titles;
    // 1-based subplot rows for the held-value, realised-profit and total-value panels.
    int stock_value, real_profit, total_value;
    const char* bottom_axis;  // layout key of the bottom x axis
    const char* bottom_ref;   // its trace reference
};

// For one stock, price and position take rows 1 and 2, and the value panels take rows 3 to 5.
const Panels kStockPanels = {5, {0.2, 0.1, 0.2, 0.2, 0.3}, {"가격", "잔고수량", "잔고가치", "실현손익", "총자산가치"},
                             3, 4, 5, "xaxis5", "x5"};
// The aggregate layout has no price or position panels, so the value panels are rows 1 to 3.
const Panels kTotalPanels = {3, {0.3, 0.3, 0.4}, {"잔고가치", "실현손익", "총자산가치"}, 1, 2, 3, "xaxis3", "x3"};

py::dict marker_line() { return py::dict("color"_a = "white", "width"_a = 1); }
// "hv" draws a step that holds each value until the next date.
py::dict step_line() { return py::dict("shape"_a = "hv"); }
py::dict int_ticks() { return py::dict("tickformat"_a = ",d"); }

template <class T>
py::list list_of(const std::vector<T>& items) {
    py::list out;
    for (auto& i : items) out.append(i);
    return out;
}

// The TOTAL_VALUE of the first row dated `date`; NaN when no row has that date
// (the statistics give the empty text for a date they could not find).
py::object value_on(py::handle df, py::handle date) {
    // A str date is the empty text that date_at gives on failure, so no value is looked up.
    if (PyUnicode_Check(date.ptr())) return py::float_(nan());
    // Rows are picked by a DATE equality mask, and the first match is taken by position.
    py::object values = item(col(df, "TOTAL_VALUE"), compare(col(df, "DATE"), date, Py_EQ));
    if (py::len(values) == 0) return py::float_(nan());
    return at(values, 0);
}

// The arguments are, in order, df_result, title, height and width, as declared in plot_def().
py::object plot_body(const Args& a) {
    py::handle df = a[0];
    py::handle height = a[2];
    py::handle width = a[3];

    py::str symbol = first_symbol(df);
    // The dates are formatted as text for the default title; the traces use the DATE column
    // itself.
    py::object dates = col(df, "DATE").attr("dt").attr("strftime")("%Y-%m-%d").attr("values");
    py::object start_date = item(dates, py::int_(0));
    py::object end_date = item(dates, py::int_(-1));
    // A title of None builds the default text from the first symbol and the first and last dates.
    py::object title = a[1].is_none()
        ? py::object(py::str("백테스트 결과: ") + symbol + py::str(", ") + py::str(start_date) + py::str("~") +
                     py::str(end_date))
        : py::reinterpret_borrow<py::object>(a[1]);
    // None is accepted; zero or a negative height or width raises ValueError.
    if (!height.is_none() && test(height, py::int_(0), Py_LE)) raise(PyExc_ValueError, "height: 양수가 아님");
    if (!width.is_none() && test(width, py::int_(0), Py_LE)) raise(PyExc_ValueError, "width: 양수가 아님");

    const bool flag_total = symbol.equal(py::str("TOTAL"));
    const Panels& panels = flag_total ? kTotalPanels : kStockPanels;

    py::object go = a.global("go");
    // Shared x axes make every panel follow the same date range.
    py::object fig = a.global("make_subplots")("rows"_a = panels.rows, "cols"_a = 1, "shared_xaxes"_a = true,
                                               "vertical_spacing"_a = 0.05, "row_heights"_a = list_of(panels.heights),
                                               "subplot_titles"_a = list_of(panels.titles));

    py::dict layout_kw("title"_a = title, "height"_a = height, "width"_a = width, "title_x"_a = 0.5,
                       "title_y"_a = 0.98, "margin"_a = py::dict("t"_a = 80, "l"_a = 25, "r"_a = 25, "b"_a = 25),
                       "showlegend"_a = false, "hovermode"_a = "x unified", "uniformtext_minsize"_a = 12,
                       "uniformtext_mode"_a = "show", "xaxis1"_a = py::dict("showticklabels"_a = false));
    // Only the bottom panel's axis shows date tick labels; xaxis1 above has its labels hidden.
    layout_kw[panels.bottom_axis] =
        py::dict("showticklabels"_a = true, "tickformat"_a = "%Y-%m-%d", "hoverformat"_a = "%Y-%m-%d");
    layout_kw["yaxis"] = int_ticks();
    // In the stock layout, yaxis2 is the position panel and gets its own tick setting instead of
    // integer tick labels.
    layout_kw["yaxis2"] = flag_total ? int_ticks() : py::dict("dtick"_a = "L1");
    layout_kw["yaxis3"] = int_ticks();
    if (!flag_total) {
        layout_kw["yaxis4"] = int_ticks();
        layout_kw["yaxis5"] = int_ticks();
    }
    fig.attr("update_layout")(go.attr("Layout")(**layout_kw));

    // Every trace goes into the single column of the given subplot row.
    auto add = [&](py::handle trace, int row) { fig.attr("add_trace")(trace, "row"_a = row, "col"_a = 1); };
    py::object scatter = go.attr("Scatter");
    py::object bar = go.attr("Bar");
    py::object date = col(df, "DATE");

    if (!flag_total) {
        add(scatter("name"_a = "가격", "mode"_a = "lines", "x"_a = date, "y"_a = col(df, "PRICE"),
                    "marker_color"_a = kBlack),
            1);
        // Buys are rows with QTY > 0 and sells rows with QTY < 0, each marked at its TRADE_PRICE.
        auto marks = [&](const char* name, int op, const char* symbol_name, const char* color) {
            py::object rows = compare(col(df, "QTY"), py::int_(0), op);
            add(scatter("name"_a = name, "mode"_a = "markers", "x"_a = item(col(df, "DATE"), rows),
                        "y"_a = item(col(df, "TRADE_PRICE"), rows), "marker_symbol"_a = symbol_name,
                        "marker_color"_a = color, "marker_size"_a = 12, "marker_line"_a = marker_line()),
                1);
        };
        marks("매수", Py_GT, "triangle-up", kRed);
        marks("매도", Py_LT, "triangle-down", kBlue);
        // The held quantity is drawn as a step line filled down to zero.
        add(scatter("name"_a = "잔고수량", "mode"_a = "lines", "line"_a = step_line(), "x"_a = date,
                    "y"_a = col(df, "POSITION"), "line_color"_a = kBlack, "fill"_a = "tozeroy",
                    "fillcolor"_a = "lightgray"),
            2);
    }

    // The value line breaks where nothing is held.
    py::object held_value = col(df, "STOCK_VALUE")
                                .attr("mask")(compare(col(df, "POSITION"), py::int_(0), Py_EQ),
                                              a.global("np").attr("nan"));
    // The held value uses STOCK_VALUE masked to NaN wherever POSITION is zero.
    add(scatter("name"_a = "잔고가치", "mode"_a = "lines", "line"_a = step_line(), "x"_a = date, "y"_a = held_value,
                "line_color"_a = kBlack),
        panels.stock_value);

    py::list profit_texts, profit_colors;
    py::object zero = py::int_(0);
    for (py::handle p : col(df, "REAL_PROFIT")) {
        // A zero profit gets no label, and any other profit is labelled with thousands separators.
        profit_texts.append(test(p, zero, Py_EQ) ? py::str("") : format(p, ","));
        // Only a positive profit is red, so zero and negative bars are blue.
        profit_colors.append(test(p, zero, Py_GT) ? kRed : kBlue);
    }
    add(bar("name"_a = "실현손익", "x"_a = date, "y"_a = col(df, "REAL_PROFIT"), "text"_a = profit_texts,
            "textposition"_a = "outside", "width"_a = 432000000, "marker_color"_a = profit_colors,
            "cliponaxis"_a = false),
        panels.real_profit);

    add(scatter("name"_a = "총자산가치", "mode"_a = "lines", "line"_a = step_line(), "x"_a = date,
                "y"_a = col(df, "TOTAL_VALUE"), "line_color"_a = kBlack),
        panels.total_value);
    add(scatter("name"_a = "최고자산가치", "mode"_a = "lines", "line"_a = py::dict("shape"_a = "hv", "dash"_a = "dash"),
                "x"_a = date, "y"_a = col(df, "HIGHWATERMARK"), "line_color"_a = kRed),
        panels.total_value);

    // The statistics are computed by calling the Python-level backtest_stats_stock_daily from the
    // module globals with its default days_in_year.
    py::object stats = a.global("backtest_stats_stock_daily")(df);
    auto stat = [&](const char* key) { return item(stats, py::str(key)); };

    py::object profit = stat("PROFIT");
    // A profit of zero counts as a gain in the label.
    py::str profit_text = test(profit, zero, Py_GE) ? py::str("최종수익: ") + format(profit, ",")
                                                    : py::str("최종손실: ") + format(profit, ",");
    // The final result bar stands at END_DATE and starts from INIT_CASH, so it spans from the
    // starting cash to the starting cash plus the profit.
    add(bar("name"_a = "최종손익", "x"_a = list_of<py::object>({stat("END_DATE")}), "y"_a = list_of<py::object>({profit}),
            "base"_a = list_of<py::object>({stat("INIT_CASH")}), "width"_a = 864000000,
            "marker_color"_a = test(profit, zero, Py_GT) ? kRed : kBlue, "text"_a = profit_text,
            "textposition"_a = "outside", "cliponaxis"_a = false),
        panels.total_value);

    // The drawdown mark stands at the trough: the total value on the drawdown's date.
    py::object max_value = stat("MAX_VALUE");
    // This may be the empty text when the statistics could not find the date; value_on then gives
    // NaN for the trough.
    py::object drawdown_date = stat("MAXDRAWDOWN_DATE");
    // Two markers are drawn: the peak at its date and value, and the trough at the drawdown's
    // date, labelled with the MDD amount.
    add(scatter("name"_a = "", "mode"_a = "markers+text", "x"_a = list_of<py::object>({stat("MAX_VALUE_DATE"), drawdown_date}),
                "y"_a = list_of<py::object>({max_value, value_on(df, drawdown_date)}),
                "marker_symbol"_a = list_of<const char*>({"triangle-up", "triangle-down"}),
                "marker_color"_a = list_of<const char*>({kRed, kBlue}), "marker_size"_a = 12,
                "marker_line"_a = marker_line(),
                "text"_a = list_of<py::object>({py::str("최고자산가치: ") + format(max_value, ","),
                                               py::str("MDD: ") + format(stat("MAXDRAWDOWN"), ",")}),
                "textposition"_a = list_of<const char*>({"top center", "bottom center"}), "cliponaxis"_a = false),
        panels.total_value);

    // Every trace is moved onto the bottom panel's x axis, so hovering shows one date across all
    // panels.
    fig.attr("update_traces")("xaxis"_a = panels.bottom_ref);
    return a.global("_modify_fig_config")(fig);
}

}  // namespace

// Declares the plot function. title and width default to None and height to 800, with the listed
// checks applied to the optional arguments.
FunctionDef plot_def() {
    return {
        .name = "backtest_plot_stock_daily",
        .params = {
            {"df_result", "pd.DataFrame"},
            {"title", "Optional[str]", Check::OptStr, py::none()},
            {"height", "Optional[int]", Check::OptInt, py::int_(800)},
            {"width", "Optional[int]", Check::OptInt, py::none()},
        },
        .returns = "go.Figure",
        .doc = kPlotDoc,
        .body = plot_body,
        .locals = {"symbol", "dates", "start_date", "end_date", "flag_total", "fig", "layout", "idx_buy", "idx_sell",
                   "trace_price", "trace_buy", "trace_sell", "trace_position", "trace_stock_value",
                   "trace_real_profit", "trace_total_value", "trace_high_watermark", "trace_last_profit",
                   "trace_stats", "row_stock_value", "row_real_profit", "row_total_value", "stats", "p"},
    };
}

// Declares the statistics function. days_in_year is checked as an int and defaults to 252, and the
// docstring comes from stats_doc().
FunctionDef stats_def() {
    return {
        .name = "backtest_stats_stock_daily",
        .params = {
            {"df_result", "pd.DataFrame"},
            {"days_in_year", "int", Check::Int, py::int_(252)},
        },
        .returns = "pd.Series",
        .doc = stats_doc(),
        .body = stats_body,
    };
}

}  // namespace lm::dastrel
