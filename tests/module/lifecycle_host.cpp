// A bare host (no QApplication of its own) that drives the module's exports in the order given on
// its command line and prints what each step did, one line per step:
//   lifecycle_host DBFILE LIBRARY... -- STEP...
// Steps: load:N, unload:N (N is the library's place in the list), sync:N, v1:N, v3:N, v4:N
// (non-modal), exit:N, close (the host closes its connection), open (it opens a new one), query
// (it reads through its own connection).
#include <dlfcn.h>
#include <sqlite3.h>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

struct Library {
    std::string path;
    void* handle = nullptr;
    template <class Fn>
    Fn symbol(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
};

using DBSyncFn = void (*)(std::uint32_t, void*, std::uint32_t);  // the handle: a sqlite3*
using ExportFn = void (*)(std::uint32_t, std::uint8_t);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string dbFile = argv[1];
    std::vector<Library> libraries;
    int i = 2;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) libraries.push_back({argv[i]});
    sqlite3* host = nullptr;
    auto openHost = [&] {
        if (sqlite3_open_v2(dbFile.c_str(), &host, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::exit(3);
    };
    openHost();
    for (++i; i < argc; ++i) {
        const std::string step = argv[i];
        const std::string verb = step.substr(0, step.find(':'));
        Library* library = nullptr;
        if (step.find(':') != std::string::npos)
            library = &libraries.at(std::stoul(step.substr(step.find(':') + 1)) - 1);
        std::string result = "ok";
        try {
            if (verb == "load") {
                library->handle = dlopen(library->path.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!library->handle) result = std::string("error: ") + dlerror();
            } else if (verb == "unload") {
                if (dlclose(library->handle) != 0) result = "error: dlclose";
                library->handle = nullptr;
            } else if (verb == "sync") {
                library->symbol<DBSyncFn>("DBSync")(0, host, 0);
            } else if (verb == "v1" || verb == "v3" || verb == "v4") {
                const std::string name = verb == "v1" ? "Ex_F_RDemonstrativo_Compra"
                                                      : "Ex_F_RDemonstrativo_Compra" +
                                                            std::string(verb == "v3" ? "V3" : "V4");
                library->symbol<ExportFn>(name.c_str())(0, 0);
            } else if (verb == "exit") {
                library->symbol<void (*)()>("LibExit")();
            } else if (verb == "close") {
                const int rc = sqlite3_close(host);
                result = rc == SQLITE_OK ? "ok" : "error: " + std::string(sqlite3_errstr(rc));
                if (rc == SQLITE_OK) host = nullptr;
            } else if (verb == "open") {
                openHost();
            } else if (verb == "query") {
                const int rc = sqlite3_exec(host, "SELECT count(*) FROM korva__korva_session",
                                            nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) result = "error: " + std::string(sqlite3_errmsg(host));
            } else {
                return 2;
            }
        } catch (const std::exception& e) {
            result = std::string("error: ") + e.what();
        }
        std::printf("%s %s\n", step.c_str(), result.c_str());
        std::fflush(stdout);
    }
    if (host) sqlite3_close(host);
    return 0;
}
