#pragma once
// The main function of a window test: Qt Test's application, set up as the
// program's own (right to left), then the test object run.

#include "ui/support/application.hpp"

#include <QtTest>

#define DAILY_REPORT_WINDOW_TEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP() ui::set_up_application();)
