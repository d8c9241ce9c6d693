// Everything a form module needs from the class library.
#pragma once

#include "Application.h"
#include "Component.h"
#include "Controls.h"
#include "Convert.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Form.h"
#include "Graphics.h"
#include "Layout.h"
#include "Published.h"
#include "Random.h"
#include "Timer.h"
