// Placeholder until the artwork lands.
#include "link/services/picture_resources.h"
#include <gtest/gtest.h>
