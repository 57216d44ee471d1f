#include "ui/main_form.h"
// placeholder: replaced by the window's implementation
