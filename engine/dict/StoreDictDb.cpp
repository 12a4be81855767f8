#include <engine/dict/StoreDictDb.h>

namespace dictdb {

void Fail(int code, const std::string& message) { engine::Throw(code, std::string_view(message)); }

Stmt::Stmt(const char* sql) : m_s(engine::Db::Current().Prepare(sql)) {}

}  // namespace dictdb
