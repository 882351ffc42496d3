// The indicator engine: every technical-indicator module is one table of this
// form, and one shared body runs it.
//
//   1. copy the frame unless `inplace` is true (a truth test),
//   2. select the inputs (`columns`: one series per name, in list order;
//      `column`: the one series under that name),
//   3. call pandas_ta.<name>(*inputs, **keywords), with `ta` looked up now,
//   4. return pd.concat([work frame, result], axis=1), with `pd` looked up now.
//
// `df` (first) and `inplace` (last) are added by the engine; a table lists the
// parameters in between. A module whose output step differs supplies its own body.
#pragma once

#include "lumora_rt/runtime.hpp"

namespace lm {

enum class Inputs : std::uint8_t { Columns, Column };

// A keyword handed to pandas_ta: its name and the parameter whose value it
// carries (the parameter of the same name when `param` is nullptr).
struct Keyword {
    const char* name;
    const char* param = nullptr;
};

struct Indicator {
    const char* name;                // function name and pandas_ta attribute
    Inputs inputs = Inputs::Columns;
    std::vector<Param> params;       // between `df` and `inplace`, in signature order
    std::vector<Keyword> keywords;   // in the order they reach pandas_ta
    const char* doc = nullptr;
    const char* typing_import = nullptr;  // "Literal" / "Optional" when an annotation names it
    int first_line = 11;             // first source line recorded in the code object
    std::vector<const char*> locals; // local names recorded in the code object
    bool export_all = true;          // bind __all__ = [name]
    bool df_and_inplace = true;      // add `df` first and `inplace` last
    Body body = nullptr;             // custom body; the engine's when nullptr
};

// Sets up the module (docstring "<name> 지표\n\n", __all__, the typing import,
// pd, ta) and binds the function. Per-call data reach the body via Args::data<Indicator>().
void indicator_module(py::module_& m, Indicator ind);

// The moving averages whose only parameters are `columns` and, with
// `with_offset`, `offset` (passed on as the one keyword).
void columns_module(py::module_& m, const char* name, py::list default_columns, bool with_offset,
                    const char* doc);

// Index of a parameter by name (throws std::logic_error when absent).
std::size_t param_index(const FunctionDef& def, const char* name);

}  // namespace lm

// Docstring lines shared word for word by the indicator modules.
#define LM_TA_PARAM_DF "    :param pd.DataFrame df: 가격 데이터를 포함한 pandas 데이터프레임\n"
#define LM_TA_PARAM_COLUMNS "    :param list[str] columns: 입력 컬럼들의 이름 문자열 리스트."
#define LM_TA_PARAM_COLUMN "    :param str column: 입력 컬럼의 이름 문자열. 디폴트 \"CLOSE\".\n"
#define LM_TA_PARAM_OFFSET "    :param int offset: How many periods to offset the result,\n"
#define LM_TA_PARAM_INPLACE                                                            \
    "    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.\n" \
    "      inplace=True 이면 계산 결과를 복사된 데이터프레임에 추가. 디폴트는 False.\n"
#define LM_TA_RETURN "    :return pd.DataFrame: 계산된 데이터 컬럼이 포함된 pandas 데이터프레임\n"
#define LM_TA_PARAM_COLUMNS_HLC LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\", \"CLOSE\"].\n"
#define LM_TA_EXAMPLE_TITLE "    ##### 예제 코드\n\n"
#define LM_TA_EXAMPLE_HEAD "\n\n" LM_TA_EXAMPLE_TITLE
// The first two prompt lines of the examples that reach the function through the package.
#define LM_TA_PACKAGE_EXAMPLE_LOAD                                         \
    "    >>> import lumora as lm\n"                                        \
    "    >>> df = lm.daily_stock(\"005930\", \"20220101\", \"20221231\")\n"
#define LM_TA_PACKAGE_EXAMPLE LM_TA_EXAMPLE_HEAD LM_TA_PACKAGE_EXAMPLE_LOAD
#define LM_TA_STAR_EXAMPLE                                 \
    LM_TA_EXAMPLE_HEAD                                     \
    "    >>> from lumora.data import daily_stock\n"        \
    "    >>> from lumora.analysis.stock.ta import *\n"     \
    "    >>> df = daily_stock(\"005930\")\n"                \
    "    "

// Docstrings of those moving averages: title line, one line of description,
// the shared parameter lines and the star-import example.
#define LM_TA_COLUMNS_DOC_HEAD(title, description) \
    "\n    " title "\n\n    " description "\n\n" LM_TA_PARAM_DF LM_TA_PARAM_COLUMNS "\n"
#define LM_TA_COLUMNS_DOC(title, description) \
    LM_TA_COLUMNS_DOC_HEAD(title, description) LM_TA_PARAM_INPLACE LM_TA_RETURN LM_TA_STAR_EXAMPLE
#define LM_TA_COLUMNS_OFFSET_DOC(title, description) \
    LM_TA_COLUMNS_DOC_HEAD(title, description) LM_TA_PARAM_OFFSET LM_TA_PARAM_INPLACE LM_TA_RETURN LM_TA_STAR_EXAMPLE

// Shapes of the volatility and volume modules
namespace lm {

// A volatility or volume module: the engine's form, with the local names of its
// body recorded in the code object (args, df_out, c for a column list; df_out
// for one column) unless the table names them itself.
void joined_module(py::module_& m, Indicator ind);

}  // namespace lm

// Their docstrings: the inplace lines end on the default alone, and the
// example fetches the daily frame through the package.
#define LM_TA_JOINED_PARAM_INPLACE                                                     \
    "    :param bool inplace: inplace=True 이면 계산 결과를 입력 데이터프레임에 추가.\n" \
    "      디폴트는 False.\n"
#define LM_TA_JOINED_END LM_TA_RETURN LM_TA_EXAMPLE_HEAD "    >>> import lumora as lm\n"
#define LM_TA_JOINED_TAIL LM_TA_JOINED_PARAM_INPLACE LM_TA_JOINED_END
#define LM_TA_JOINED_TAIL_2022 LM_TA_JOINED_TAIL "    >>> df = lm.daily_stock(\"005930\", \"20220101\", \"20221231\")\n"
#define LM_TA_JOINED_TAIL_2023H1 LM_TA_JOINED_TAIL "    >>> df = lm.daily_stock(\"005930\", \"20230101\", \"20230630\")\n"
#define LM_TA_PARAM_COLUMNS_HLCVO \
    LM_TA_PARAM_COLUMNS " 디폴트 [\"HIGH\", \"LOW\", \"CLOSE\", \"VOLUME\", \"OPEN\"].\n"
