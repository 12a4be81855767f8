// SysTreeView32: the tree control.
#include <platform/ctl/CtlCommon.h>

namespace platform::ctl {

void RegisterTree() {}

} // namespace platform::ctl
