# What the DOS build adds for its cases: the runners, which start DOSBox (and
# render the DOS texts with mandoc, for their examples).
teskaro_runners(dos RUNNERS dos_tests dos_typed_tests dos_screen_tests dos_texts_tests)
