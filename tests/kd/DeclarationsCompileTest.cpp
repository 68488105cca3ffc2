// The document, page and page-item headers stand on their own and fit together.
#include "document/KdDocument.h"
#include "document/KdPage.h"
#include "document/KdPageItem.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/TernAppendItemsToUIDList.h"
#include "document/TernCopyTextRange.h"
#include "document/TernFindOpenDocumentByName.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(DeclarationsCompile, WrappersDeriveFromTheirBases)
{
    // std::is_base_of_v needs the derived class to be complete, so these lines compile only when
    // the included headers define the wrappers in full and don't just forward-declare them.
    static_assert(std::is_base_of_v<KdDocument, LxDocument>);
    static_assert(std::is_base_of_v<KdPage, LxPage>);
    static_assert(std::is_base_of_v<KdPageItem, LxPageItem>);
    static_assert(std::has_virtual_destructor_v<KdDocument>);
    // A default-constructed item or page refers to nothing until it is given a UIDRef.
    KdPageItem item;
    EXPECT_TRUE(item.GetUIDRef().IsNull());
    KdPage page;
    EXPECT_TRUE(page.GetUIDRef().IsNull());
}
