namespace testsupport { int anchor = 0; }
