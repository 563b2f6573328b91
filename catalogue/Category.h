#pragma once

#include <string>
#include <vector>

#include "catalogue/ModuleDetail.h"

// One row of the catalogue: a title and its entries in response order.
struct Category {
    std::string categoryName;
    std::vector<ModuleDetail> abDetailList;

    const std::string& CategoryName() const { return categoryName; }
    const std::vector<ModuleDetail>& AbDetailList() const { return abDetailList; }
};
