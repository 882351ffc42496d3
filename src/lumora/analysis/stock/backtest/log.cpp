// lumora.analysis.stock.backtest.log: the backtest logger. Loggers and their
// handlers live in the logging registry by name; this module keeps nothing.
#include "lumora_rt/doc.hpp"

namespace {

using lm::Check;
namespace py = lm::py;

// Wraps PyObject_IsInstance so that a failed check (a result below zero) raises the pending Python
// error instead of being read as true.
bool is_instance(py::handle obj, py::handle cls) {
    int r = PyObject_IsInstance(obj.ptr(), cls.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

// Sets the level of a handler and attaches it (logging adds it only once).
void attach(py::handle logger, py::handle handler, py::handle level) {
    handler.attr("setLevel")(level);
    logger.attr("addHandler")(handler);
}

// Arguments arrive by position as logname, logpath and loglevel. The logger comes from the logging
// registry, so repeated calls with the same name reuse and reconfigure one logger instead of
// building a new one.
py::object get_logger(const lm::Args& a) {
    py::object logging = a.global("logging");
    py::object logname = py::reinterpret_borrow<py::object>(a[0]);
    py::handle logpath = a[1];
    py::object loglevel = py::reinterpret_borrow<py::object>(a[2]);
    // A None name falls back to "Lumora" and a None level to logging.INFO, which are the defaults
    // the docstring states.
    if (logname.is_none()) logname = py::str("Lumora");
    if (loglevel.is_none()) loglevel = logging.attr("INFO");

    py::object logger = logging.attr("getLogger")(logname);
    // Each call sets the logger level and the level of each handler it reuses or adds to the same
    // loglevel, so a later call can raise or lower the threshold.
    logger.attr("setLevel")(loglevel);

    bool flag_streamhandler = false;
    py::object stream_cls = logging.attr("StreamHandler");
    // The loop runs over a list copy of the handlers and reuses only the first one that passes the
    // StreamHandler isinstance check. A new StreamHandler is created only when no handler passes.
    for (py::handle h : py::list(logger.attr("handlers"))) {
        if (is_instance(h, stream_cls)) {
            attach(logger, h, loglevel);
            flag_streamhandler = true;
            break;
        }
    }
    if (!flag_streamhandler) attach(logger, stream_cls(), loglevel);

    if (!logpath.is_none()) {
        bool flag_filehandler = false;
        py::object file_cls = logging.attr("FileHandler");
        // A FileHandler stores its path as an absolute baseFilename, so logpath is made absolute
        // before the comparison. A relative spelling and an absolute spelling of the same file
        // then match one handler.
        py::object abspath = a.global("os").attr("path").attr("abspath")(logpath);
        for (py::handle h : py::list(logger.attr("handlers"))) {
            if (is_instance(h, file_cls) && py::object(h.attr("baseFilename")).equal(abspath)) {
                attach(logger, h, loglevel);
                flag_filehandler = true;
                break;
            }
        }
        // A path that matches no existing handler adds another FileHandler, so calls with
        // different paths leave the logger writing to several files.
        if (!flag_filehandler) attach(logger, file_cls(logpath), loglevel);
    }
    return logger;
}

const char* get_logger_doc() {
    struct Doc : lm::DocBuilder<Doc> {
        using DocBuilder::DocBuilder;
    };
    return Doc("로거 생성")
        .line(":param Optional[str] logname: logger 객체가 None인 경우 생성할 로거의 이름. 디폴트는 None (\"Lumora\")")
        .line(":param Optional[str] logpath: 로그 파일의 경로. None이 아니면 로그 파일을 생성. 디폴트는 None")
        .line(":param Optional[int] loglevel: 로그 레벨. 디폴트는 None (logging.INFO)")
        .line(":return logging.Logger:")
        .done();
}

}  // namespace

// Puts os and logging into the module namespace, where get_logger reads them through a.global.
// __all__ exports only get_logger.
PYBIND11_MODULE(log, m) {
    m.attr("__all__") = lm::str_list({"get_logger"});
    lm::import_as(m, "os", "os");
    lm::import_as(m, "logging", "logging");
    lm::import_from(m, "typing", "Optional");
    lm::make_function(m, {
        .name = "get_logger",
        .params = {{"logname", "Optional[str]", Check::OptStr, py::none()},
                   {"logpath", "Optional[str]", Check::OptStr, py::none()},
                   {"loglevel", "Optional[int]", Check::OptInt, py::none()}},
        .returns = "logging.Logger",
        .doc = get_logger_doc(),
        .body = get_logger,
    });
}
