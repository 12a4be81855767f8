// What the hierarchy kind needs of the diagram framework.
#pragma once

#include <diagrams/DiagramContent.h>
