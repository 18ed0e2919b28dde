// The attribute-list library in one include: record forms, stores, run tables, parsing,
// synonym lookups, ordering, matching and record templates.
#ifndef ATTRLIST_ATTRLIST_H_
#define ATTRLIST_ATTRLIST_H_

#include "attr_list.h"
#include "attribute_order.h"
#include "attribute_search.h"
#include "list_forms.h"
#include "matching.h"
#include "parser.h"
#include "record_store.h"
#include "run_tables.h"
#include "synonyms.h"
#include "templates.h"

#endif  // ATTRLIST_ATTRLIST_H_
