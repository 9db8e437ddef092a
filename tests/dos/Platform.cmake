# What the DOS build adds for its cases: the runners, which start DOSBox.
teskaro_runners(dos RUNNERS dos_tests dos_typed_tests dos_screen_tests)
