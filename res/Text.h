// Texts of the catalogue by id: the text itself, or the text with %1 to %4 filled in by
// the arguments in one pass (a %n that an argument brings along stays as it is). An id the
// catalogue does not hold gives an empty text.
#pragma once

#include <platform/framework.h>

CString CatalogueText(UINT nID);
CString CatalogueText(UINT nID, const CString& a);
CString CatalogueText(UINT nID, const CString& a, const CString& b);
CString CatalogueText(UINT nID, const CString& a, const CString& b, const CString& c);
CString CatalogueText(UINT nID, const CString& a, const CString& b, const CString& c, const CString& d);
