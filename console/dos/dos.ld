/* A DOS .COM image: one segment, loaded at offset 100h, start-up code first. */
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  /* Nothing runs before main: a static constructor stops the link. */
  .init_array : { KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array)) }
  ASSERT(SIZEOF(.init_array) == 0, "a static constructor, which nothing would run")
  .data : { *(.data .data.*) }
  __bss_start = .;
  .bss : { *(.bss .bss.*) *(COMMON) }
  __bss_end = .;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
