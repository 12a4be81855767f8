// The store document's child frame: the splitter with the list, the diagram and the tree of
// items, the pane sizes and the zoom commands.
#pragma once

#include <platform/framework.h>

class CSplitChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSplitChildFrame)
public:
    CSplitChildFrame() = default;
};
