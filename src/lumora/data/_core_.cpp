// lumora.data._core_: the one client of the VARDE data service (call_api) and
// the column formatter that turns an answer into a typed, ordered result frame.
#include "lumora_rt/runtime.hpp"

namespace {

using lm::Check;
namespace py = lm::py;
using namespace pybind11::literals;

// The parameters are documented in the same order as call_api's declared parameters, which
// call_api reads by position as a[0] through a[6].
const char* const kCallApiDoc =
    "VARDE API 호출함수\n"
    "\n"
    "    :param str url: 세부 API 주소\n"
    "    :param Dict[str, str] payload: 입력인수\n"
    "    :param Optional[List[Tuple[str, str, Any]]] column_info: 데이터프레임 컬럼 정보 딕셔너리\n"
    "    :param Optional[Union[str, List[str]]] sort_key: 정렬 기준 컬럼 이름 문자열 또는 문자열 리스트\n"
    "    :param bool ascending: 정렬 순서, True이면 상승\n"
    "    :param Callable preprocessing_1: 1번 전처리\n"
    "    :param Callable preprocessing_2: 2번 전처리\n"
    "    :return pd.DataFrame: 데이터프레임\n"
    "    ";

// Each column_info tuple reads (service field name, result column name, dtype). The dtype for DATE
// or DATETIME must be the datetime.datetime class, and for TIME the datetime.time class.
const char* const kFormatColumnsDoc =
    "데이터프레임의 컬럼 이름과 데이터 타입을 변형\n"
    "\n"
    "    :param pd.DataFrame df: 입력 데이터프레임\n"
    "    :param List[Tuple[str, str, Any]] column_info:\n"
    "        (\"API 호출결과의 열이름\", \"새 열이름\", \"새 데이터 타입\") 튜플을 원소로 가지는 리스트\n"
    "    :param Optional[Union[str, List[str]]] sort_key:\n"
    "        정렬기준이 되는 컬럼 이름 문자열 또는 문자열 리스트,\n"
    "        None이면 정렬하지 않음. 디폴트는 None\n"
    "    :param bool ascending: 정렬 순서.\n"
    "        True 면 증가순, False 면 감소순, 디폴트는 True\n"
    "    :param Callable preprocessing_1: 1번 전처리\n"
    "    :param Callable preprocessing_2: 2번 전처리\n"
    "    :return pd.DataFrame: 출력 데이터프레임\n"
    "    ";

// The address a path leads to: the base address joined with `url`. A url that
// would take the request, and the credentials in its form, to another scheme
// or host (an absolute "https://other.example/x", a scheme-relative
// "//other.example/x") is refused before anything is fetched or sent.
py::object service_address(const lm::Args& a, py::handle url) {
    // The base is read from the module global on every call, so a rebinding of API_URL is seen by
    // the next request.
    py::object base = a.global("API_URL");
    py::object address = a.global("urljoin")(base, url);
    // The standard library's splitter, taken once and kept for the process.
    static PyObject* const urlsplit_fn =
        py::object(py::module_::import("urllib.parse").attr("urlsplit")).release().ptr();
    // The handle borrows the cached function without owning it, so no reference count is touched
    // per call.
    py::handle urlsplit(urlsplit_fn);
    py::object want = urlsplit(base), got = urlsplit(address);
    for (const char* part : {"scheme", "netloc"}) {
        py::object x = want.attr(part).attr("lower")(), y = got.attr(part).attr("lower")();
        if (!lm::compare(x, y, Py_EQ))
            lm::raise(PyExc_ValueError,
                      "url은 API 주소 아래의 경로여야 함: 다른 스킴이나 호스트로는 요청을 보내지 않음 "
                      "(url must be a path on the service's address; another scheme or host is refused)");
    }
    // The joined address is returned, not the caller's url, so the request goes exactly where it
    // was checked to go.
    return address;
}

py::object call_api(const lm::Args& a) {
    // The positions follow the declared parameter order: url, payload, column_info, sort_key,
    // ascending, preprocessing_1 and preprocessing_2.
    py::handle url = a[0], payload = a[1], column_info = a[2];

    // The address is checked before get_api is called, so a refused url never fetches the
    // credentials.
    py::object address = service_address(a, url);
    // get_api's result is taken as exactly two values: the customer id first and the key second.
    auto credentials = lm::unpack(a.global("get_api")(), 2);
    py::dict form;
    form["cust_id"] = credentials[0];
    form["auth_key"] = credentials[1];
    // The payload is merged after the credentials, so a payload key named cust_id or auth_key
    // replaces them. A failed merge surfaces as the pending Python error.
    if (PyDict_Update(form.ptr(), payload.ptr()) < 0) throw py::error_already_set();

    // Certificates are always verified: the form carries the account's credentials.
    py::object response = a.global("post")(address, form, "verify"_a = true);
    // The body is decoded as JSON. Only the answer's success field decides failure below.
    py::object answer = response.attr("json")();

    // A falsy success raises a plain Exception whose message is answer.get("message"), which is
    // None when the answer has no message. An answer without a success key fails at the subscript.
    if (!lm::truthy(answer["success"])) {
        lm::raise_object(PyExc_Exception, answer.attr("get")("message"));
    }
    py::object results = answer["results"];
    py::object df = a.global("pd").attr("DataFrame")(results);
    // A frame with no rows or no columns is rejected with ValueError, so format_columns never sees
    // an empty answer.
    if (lm::truthy(df.attr("empty"))) lm::raise(PyExc_ValueError, "데이터 없음");

    // Without column_info, the frame is returned as the service built it, and sort_key, ascending
    // and both hooks are ignored.
    if (column_info.is_none()) return df;
    // format_columns is looked up as a module global, so rebinding it on the module changes what
    // call_api uses. The hooks are passed by keyword.
    return a.global("format_columns")(df, "column_info"_a = column_info, "sort_key"_a = a[3],
                                      "ascending"_a = a[4], "preprocessing_1"_a = a[5],
                                      "preprocessing_2"_a = a[6]);
}

bool equals(py::handle x, py::handle y) { return lm::compare(x, y, Py_EQ); }

// HHMMSS text of the service's time codes: drop the last two digits and put
// back the leading zero of a one-digit hour.
py::object time_text(py::handle raw) {
    py::object builtins_str = py::module_::import("builtins").attr("str");
    py::int_ hundred(100);
    PyObject* q = PyNumber_FloorDivide(raw.ptr(), hundred.ptr());
    if (!q) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(q).attr("apply")(builtins_str).attr("str").attr("pad")(
        6, "fillchar"_a = "0");
}

py::object format_columns(const lm::Args& a) {
    py::handle column_info = a[1], sort_key = a[2], ascending = a[3];
    py::handle preprocessing_1 = a[4], preprocessing_2 = a[5];

    // 1. result order; every entry must unpack into three values
    std::vector<std::vector<py::object>> entries;
    py::list column_order;
    // column_order records every result name in column_info order, including entries the service
    // does not deliver. Step 9-10 uses it to select and order the result.
    for (py::handle entry : column_info) {
        entries.push_back(lm::unpack(entry, 3));
        column_order.append(entries.back()[1]);
    }
    py::str no_field("");
    py::object OrderedDict = a.global("OrderedDict");

    // 2. service fields get their result names
    py::object rename_dict = OrderedDict();
    // Entries whose service field equals no_field are left out of the renaming and get their
    // column at step 4.
    for (auto& e : entries)
        if (!equals(e[0], no_field)) rename_dict[e[0]] = e[1];
    // rename leaves fields that column_info does not name under their original names. Those are
    // dropped when the result is cut to column_order.
    py::object df = a[0].attr("rename")("columns"_a = rename_dict);

    // 3. first hook
    if (!preprocessing_1.is_none()) preprocessing_1(df);

    // 4. columns the service does not deliver
    for (auto& e : entries)
        if (equals(e[0], no_field)) lm::set_item(df, e[1], py::none());

    // 5. dtypes by result name
    py::object type_dict = OrderedDict();
    // Keyed by result name, a repeated name keeps its first position but the last dtype given.
    for (auto& e : entries) type_dict[e[1]] = e[2];

    // 6. second hook
    if (!preprocessing_2.is_none()) preprocessing_2(df);

    // 7. dates, date-times and times of day
    py::object pd = a.global("pd");
    py::object datetime_mod = a.global("datetime");
    py::object datetime_cls = datetime_mod.attr("datetime");
    py::object time_cls = datetime_mod.attr("time");
    py::object is_string_dtype = a.global("is_string_dtype");
    py::object is_integer_dtype = a.global("is_integer_dtype");
    py::object is_datetime64 = a.global("is_datetime64_any_dtype");
    py::object builtins = py::module_::import("builtins");
    // The copy loses each date or time entry as it is handled, leaving only the dtypes that astype
    // still has to apply.
    py::object type_dict_copy = type_dict.attr("copy")();

    // Items are listed up front, so deleting from the copy never alters the sequence being
    // iterated.
    py::list items(type_dict.attr("items")());
    for (py::handle item : items) {
        py::object colname = item[py::int_(0)];
        py::object coltype = item[py::int_(1)];
        // The comparison is against the datetime class itself, so column_info must hold
        // datetime.datetime, not a string naming it.
        if (equals(coltype, datetime_cls)) {
            if (equals(colname, py::str("DATE"))) {
                py::object date = df.attr("DATE");
                // A non-string DATE, such as the integer 20220103, is turned into text first.
                // Otherwise pandas would read the integer as nanoseconds since the epoch instead
                // of as a date.
                if (lm::truthy(is_string_dtype(date)))
                    lm::set_item(df, "DATE", pd.attr("to_datetime")(date));
                else
                    lm::set_item(df, "DATE", pd.attr("to_datetime")(date.attr("apply")(builtins.attr("str"))));
            } else if (equals(colname, py::str("DATETIME"))) {
                // DATE is converted here as well, so this works whether the DATE entry comes
                // before or after DATETIME. A DATE that is already datetime64 is not string-typed,
                // so it is not converted twice.
                if (lm::contains(df, py::str("DATE"))) {
                    if (lm::truthy(is_string_dtype(df["DATE"])))
                        lm::set_item(df, "DATE", pd.attr("to_datetime")(df["DATE"]));
                    // String time codes become integers so that time_text can floor-divide them.
                    if (lm::truthy(is_string_dtype(df["DATETIME"])))
                        lm::set_item(df, "DATETIME", df["DATETIME"].attr("apply")(builtins.attr("int")));
                    py::object date_text;
                    // Any DATE dtype other than datetime64 or integer raises. This includes an
                    // object column of None added at step 4.
                    if (lm::truthy(is_datetime64(df["DATE"])))
                        date_text = df["DATE"].attr("dt").attr("strftime")("%Y%m%d");
                    else if (lm::truthy(is_integer_dtype(df["DATE"])))
                        date_text = pd.attr("to_datetime")(df["DATE"].attr("apply")(builtins.attr("str")))
                                        .attr("dt").attr("strftime")("%Y%m%d");
                    else
                        lm::raise(PyExc_Exception, "DATETIME 열을 처리할 수 없음.");
                    // With DATE 2022-01-03 and DATETIME 9301527, the parts are "20220103" and
                    // "093015", which parse to 2022-01-03 09:30:15.
                    lm::set_item(df, "DATETIME", pd.attr("to_datetime")(date_text + time_text(df["DATETIME"]),
                                                            "format"_a = "%Y%m%d%H%M%S"));
                } else {
                    // Without a DATE column, only the time of day is parsed, and pandas puts it on
                    // its default date of 1900-01-01.
                    lm::set_item(df, "DATETIME", pd.attr("to_datetime")(time_text(df["DATETIME"]), "format"_a = "%H%M%S"));
                }
            } else {
                // Any other column declared as datetime is refused.
                lm::raise(PyExc_Exception, "datetime 형식의 열이름은 DATE 또는 DATETIME 이어야만 함.");
            }
            // The handled column is removed so that astype does not convert it again.
            type_dict_copy.attr("__delitem__")(colname);
        } else if (equals(coltype, time_cls)) {
            if (!equals(colname, py::str("TIME")))
                lm::raise(PyExc_Exception, "time 형식의 열이름은 TIME 이어야만 함.");
            // TIME is taken from DATETIME. DATETIME must therefore already be datetime64, either
            // from the service or from an earlier DATETIME entry, so it must precede TIME in
            // column_info.
            if (!lm::contains(df, py::str("DATETIME")) || !lm::truthy(is_datetime64(df["DATETIME"])))
                lm::raise(PyExc_Exception, "TIME 열을 처리할 수 없음.");
            // .dt.time yields Python time objects, so TIME ends up with object dtype.
            lm::set_item(df, "TIME", df["DATETIME"].attr("dt").attr("time"));
            type_dict_copy.attr("__delitem__")(colname);
        }
    }

    // 8. declared columns the answer lacks
    py::object columns = df.attr("columns");
    for (py::handle k : type_dict_copy) {
        // This catches fields column_info names but the answer lacks. They get a column of None so
        // that astype and the column selection do not fail on a missing name.
        if (!lm::contains(columns, k)) lm::set_item(df, k, py::none());
    }
    // 9-10. every other column converted at once, then the table's columns in its order
    df = df.attr("astype")(type_dict_copy);
    // Selecting by the list both orders the columns as in column_info and drops every column not
    // named there.
    df = df[column_order];
    // 11-12. sort and renumber
    if (!sort_key.is_none()) df = df.attr("sort_values")(sort_key, "ascending"_a = ascending);
    // The old index, which sorting may have shuffled, is discarded, and rows are numbered again
    // from 0.
    return df.attr("reset_index")("drop"_a = true);
}

}  // namespace

PYBIND11_MODULE(_core_, m) {
    // Only call_api and format_columns are exported. The imported names below remain module
    // attributes.
    m.attr("__all__") = lm::str_list({"call_api", "format_columns"});
    // Each import becomes a module global, and the functions read them by name through a.global.
    // Renaming one of them breaks those lookups.
    lm::import_as(m, "datetime", "datetime");
    lm::import_as(m, "warnings", "warnings");
    lm::import_from(m, "collections", "OrderedDict");
    for (const char* name : {"Any", "Callable", "Dict", "List", "Optional", "Tuple", "Union"})
        lm::import_from(m, "typing", name);
    lm::import_from(m, "urllib.parse", "urljoin");
    lm::import_as(m, "pd", "pandas");
    lm::import_from(m, "lumora.api", "get_api");
    for (const char* name : {"is_datetime64_any_dtype", "is_integer_dtype", "is_string_dtype"})
        lm::import_from(m, "pandas.api.types", name);
    lm::import_from(m, "requests", "post");

    // The filter is installed in the process-wide warnings state, so it silences warnings from
    // every module, not only this one.
    m.attr("warnings").attr("filterwarnings")("ignore");

    // The base address comes from the configuration (LUMORA_API_URL); it can
    // also be rebound on this module at any time.
    m.attr("API_URL") = py::module_::import("lumora.api").attr("get_api_url")();

    // The parameter order here fixes the positions a[0] to a[6] that call_api reads. url must be a
    // str, payload a dict, and column_info a list or None.
    lm::make_function(m, {
        .name = "call_api",
        .params = {
            {"url", "str", Check::Str},
            {"payload", "Dict[str, str]", Check::Dict, py::dict()},
            {"column_info", "Optional[List[Tuple[str, str, Any]]]", Check::OptList, py::none()},
            {"sort_key", "Optional[Union[str, List[str]]]", Check::Any, py::none()},
            {"ascending", "bool", Check::Any, py::bool_(true)},
            {"preprocessing_1", "Optional[Callable]", Check::Any, py::none()},
            {"preprocessing_2", "Optional[Callable]", Check::Any, py::none()},
        },
        .returns = "pd.DataFrame",
        .doc = kCallApiDoc,
        .body = call_api,
    });
    // df carries no check, while column_info must be a list and cannot be None. The remaining
    // positions a[1] to a[5] match format_columns' reads.
    lm::make_function(m, {
        .name = "format_columns",
        .params = {
            {"df", "pd.DataFrame"},
            {"column_info", "List[Tuple[str, str, Any]]", Check::List},
            {"sort_key", "Optional[Union[str, List[str]]]", Check::Any, py::none()},
            {"ascending", "bool", Check::Any, py::bool_(true)},
            {"preprocessing_1", "Optional[Callable]", Check::Any, py::none()},
            {"preprocessing_2", "Optional[Callable]", Check::Any, py::none()},
        },
        .returns = "pd.DataFrame",
        .doc = kFormatColumnsDoc,
        .body = format_columns,
    });
}
